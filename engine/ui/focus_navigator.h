#pragma once
// Moving through the interface without a pointer: the keyboard and a game controller focus the
// buttons of the panel on top and press them.
//
// A FocusGroup marks a panel whose buttons are navigated together (a pause menu, an end panel).
// While one or more groups are shown, the one shown last holds the focus; its `first` button is
// focused when it shows (or the first one in the tree). Buttons count while they are active,
// interactable and not covered by another element at their centre.
//
//   move       arrows or W A S D, a controller's d-pad or left stick: to the nearest button that
//              way; Tab and Shift+Tab: the next and the previous in the tree, round the end
//   press      Enter or Space, the controller's south button: pressed while held, clicked when let
//   go
//
// The ring (an image the navigator is given) is drawn round the focused button while a group is
// shown. A pointer press on one of the group's buttons moves the focus there, so mouse, keys and
// controller take turns freely. Going back (Escape, the east button) is the game's: it knows
// what the panel on top is for.
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class FocusGroup : public Component {
  public:
    Ref<Button> first;   // focused when the group shows; empty: the first button in the tree
    bool types = false;  // the panel takes typed letters (a code entry): W A S D do not move here
};

class FocusNavigator : public Component {
  public:
    std::vector<Ref<FocusGroup>> groups;
    Ref<UiRect> ring;              // placed round the focused button; a direct child of the canvas
    float ring_margin = 10.0f;     // canvas units outside the button's rectangle
    float stick_threshold = 0.6f;  // stick deflection that moves the focus once (re-armed at half)

    // The group holding the focus, and the focused button; null when none is shown.
    FocusGroup* active_group() const { return active_.get(); }
    Button* focused() const { return focused_.get(); }
    // Focuses a button of the active group (a test, or the game choosing); false if it is not one.
    bool focus(Button& button);

    void on_frame() override;
    void on_disable() override;
    // One frame's work on a given input.
    void update(const Input& input);

    // The buttons of a group that can take the focus now, in tree order.
    std::vector<Button*> candidates(const FocusGroup& group) const;

  private:
    void place_ring();
    void move(Vec2 direction, const std::vector<Button*>& buttons);
    void release_press(bool click);

    Ref<FocusGroup> active_;
    Ref<Button> focused_;
    Ref<Button> pressing_;                // pressed by a key or button, waiting for its release
    std::vector<Ref<FocusGroup>> shown_;  // shown groups in the order they appeared
    bool stick_armed_ = true;
};

}  // namespace eng
