/*
 * Implements the clickable items. The base keeps the enabled and selected flags and runs the
 * callback, the picture item shows one of up to three child nodes according to those flags, and
 * the text items recolour a label. The picture item's overrides let the base change the flag first
 * and then choose the visible child from it. The default font name and size are shared by the
 * whole process, so a change reaches only items created afterwards.
 */
#include "engine/scene/MenuItem.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace bz {

// --- MenuItem ------------------------------------------------------------------------------------

MenuItem::MenuItem(Callback callback) : callback_(std::move(callback)) {
  // With a centre anchor the item's position places its middle; the cascades let its opacity and
  // colour reach its pictures or label.
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

MenuItem* MenuItem::create(Callback callback) { return autoreleased(new MenuItem(std::move(callback))); }

void MenuItem::activate() {
  // Calling an empty std::function throws, so an item without a callback stops here just as a
  // disabled one does.
  if (!enabled_ || !callback_) return;
  // The callback may remove this item or replace its own callback: keep both alive for the call.
  RefPtr<MenuItem> self(this);
  Callback fn = callback_;
  fn(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// --- MenuItemSprite ------------------------------------------------------------------------------

MenuItemSprite::MenuItemSprite(Node* normal, Node* selected, Node* disabled, Callback callback)
    : MenuItem(std::move(callback)) {
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
  return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
  return autoreleased(new MenuItemSprite(normal, selected, disabled, std::move(callback)));
}

// Changes one of the three picture slots through the reference. The old picture is removed with
// cleanup, setting the same pointer again does nothing, and a null image leaves the slot empty.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
  if (slot == image) return;
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    // A picture already in use elsewhere is taken over.
    if (image->getParent()) image->removeFromParentAndCleanup(false);
    // The item's local origin is its bottom-left corner, so pictures of different sizes line up
    // there.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image, z);
  }
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normalImage_, image, 0);
  // Only the normal picture sets the item's size, and with it the area that takes touches. A null
  // image keeps the previous size.
  if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image, 1); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabledImage_, image, 2); }

// Disabled wins over selected: an item disabled while pressed shows its disabled picture, or the
// normal one if it has none, although its selected flag is still set.
void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normalImage_;
  if (!isEnabled()) {
    if (disabledImage_) shown = disabledImage_;
  } else if (isSelected() && selectedImage_) {
    shown = selectedImage_;
  }
  for (Node* image : {normalImage_, selectedImage_, disabledImage_}) {
    if (image) image->setVisible(image == shown);
  }
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// --- MenuItemImage -------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
  return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
  auto picture = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
  return autoreleased(
      new MenuItemImage(picture(normalFile), picture(selectedFile), picture(disabledFile), std::move(callback)));
}

// --- MenuItemLabel / MenuItemFont ----------------------------------------------------------------

MenuItemLabel::MenuItemLabel(Label* label, Callback callback) : MenuItem(std::move(callback)), label_(label) {
  if (label_) {
    label_->setAnchorPoint({0, 0});
    label_->setPosition(0, 0);
    addChild(label_);
    setContentSize(label_->getContentSize());
    enabledColor_ = label_->getColor();
  }
}

MenuItemLabel* MenuItemLabel::create(Label* label, Callback callback) {
  return autoreleased(new MenuItemLabel(label, std::move(callback)));
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Colours are swapped only on a real change, and before the base updates the flag. Otherwise
  // disabling twice would save the disabled colour as the enabled one and lose the original.
  if (label_ && enabled != isEnabled()) {
    if (enabled) {
      label_->setColor(enabledColor_);
    } else {
      enabledColor_ = label_->getColor();
      label_->setColor(disabledColor_);
    }
  }
  MenuItem::setEnabled(enabled);
}

namespace {
// A function-local static is built on first use, so code running during static initialisation can
// already create font items.
std::string& defaultFontName() {
  static std::string name = "Arial Rounded MT Bold";
  return name;
}
float& defaultFontSize() {
  static float size = 32;
  return size;
}
}  // namespace

MenuItemFont* MenuItemFont::create(const std::string& text, Callback callback) {
  Label* label = Label::create(text, defaultFontName(), defaultFontSize());
  return autoreleased(new MenuItemFont(label, std::move(callback)));
}

void MenuItemFont::setFontName(const std::string& name) { defaultFontName() = name; }
void MenuItemFont::setFontSize(float size) {
  // Zero, negative and NaN sizes fail this test and leave the last size in place.
  if (size > 0) defaultFontSize() = size;
}
const std::string& MenuItemFont::fontName() { return defaultFontName(); }
float MenuItemFont::fontSize() { return defaultFontSize(); }

}  // namespace bz
