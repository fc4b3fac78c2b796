// Buttons of a Menu: a picture item (normal, selected and disabled nodes), an image item (the same
// from file names) and text items.
//
// The menu shows the selected picture while the finger is on the item and activates it when the
// finger lifts on it; activation calls the item's callback with the item as sender. A disabled item
// shows its disabled picture (the normal one when it has none) and ignores touches.
#pragma once

#include <functional>
#include <string>

#include "engine/base/WeakPtr.h"
#include "engine/scene/Node.h"

namespace bz {

class Label;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;
  // Calls `owner->method(sender)` while the owner exists.
  template <typename T>
  static Callback bind(T* owner, void (T::*method)(Ref*)) {
    WeakPtr<T> weak(owner);
    return [weak, method](Ref* sender) {
      if (T* o = weak.get()) (o->*method)(sender);
    };
  }

  static MenuItem* create(Callback callback);

  virtual void activate();
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // The item's rectangle in its parent's (the menu's) coordinates: where it takes touches.
  Rect rect() const { return getBoundingBox(); }

 protected:
  explicit MenuItem(Callback callback);

 private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
 public:
  // `selected` and `disabled` may be nullptr (the normal picture stands in).
  static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normalImage_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabledImage_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemSprite(Node* normal, Node* selected, Node* disabled, Callback callback);
  void updateImagesVisibility();

 private:
  void replaceImage(Node*& slot, Node* image, int z);
  Node* normalImage_ = nullptr;  // children of the item
  Node* selectedImage_ = nullptr;
  Node* disabledImage_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
 public:
  // Empty file names mean "no such picture".
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Callback callback);
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile, Callback callback);

 protected:
  using MenuItemSprite::MenuItemSprite;
};

// A text button; it shows its disabled colour while disabled.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Label* label, Callback callback);
  Label* getLabel() const { return label_; }
  void setDisabledColor(Color3B color) { disabledColor_ = color; }
  void setEnabled(bool enabled) override;

 protected:
  MenuItemLabel(Label* label, Callback callback);

 private:
  Label* label_;  // child of the item
  Color3B disabledColor_{126, 126, 126};
  Color3B enabledColor_;
};

// A MenuItemLabel with the default font (setFontName/setFontSize change it for later items).
class MenuItemFont : public MenuItemLabel {
 public:
  static MenuItemFont* create(const std::string& text, Callback callback);
  static void setFontName(const std::string& name);
  static void setFontSize(float size);
  static const std::string& fontName();
  static float fontSize();

 protected:
  using MenuItemLabel::MenuItemLabel;
};

}  // namespace bz
