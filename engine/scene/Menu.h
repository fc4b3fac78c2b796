// A layer of buttons that takes touches before ordinary layers (priority -128, swallowing).
//
// A finger down on an enabled, visible item selects it (and claims the touch); sliding onto another
// item selects that one instead; lifting on an item activates it; lifting elsewhere activates
// nothing. A disabled (or invisible) menu ignores touches. Like other layers it is window-sized
// and, unless moved, placed at the window centre, so its items are positioned from the centre.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace bz {

class Menu : public Layer {
 public:
  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* create(const std::vector<MenuItem*>& items);
  template <typename... More>
  static Menu* create(MenuItem* first, More*... more) {
    return create({first, static_cast<MenuItem*>(more)...});
  }
  static Menu* createWithItem(MenuItem* item) { return create({item}); }

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // The item under the finger now (nullptr when none).
  MenuItem* getSelectedItem() const { return selectedItem_.get(); }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onExit() override;

 protected:
  Menu();

 private:
  MenuItem* itemForTouch(const Touch* touch) const;
  void setSelectedItem(MenuItem* item);

  bool enabled_ = true;
  bool tracking_ = false;
  RefPtr<MenuItem> selectedItem_;  // held, in case the item is removed while pressed
};

}  // namespace bz
