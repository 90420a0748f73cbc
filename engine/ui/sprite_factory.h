#pragma once
// The interface's own sprites, painted in code (sprite_paint.h): white shapes with soft edges that
// images tint. Each is painted once per process for its arguments and kept there; every call
// returns a sprite with its own texture, a copy of those pixels, that the caller may draw into.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace eng::sprites {

// A rounded rectangle for panels and buttons, nine-sliced at its corners.
SpritePtr RoundedPanel(int width, int height, float radius, float outline = 0.0f);
SpritePtr Circle(int diameter);
SpritePtr Ring(int diameter, float thickness);
// Icons on a square of `size` pixels.
SpritePtr PauseIcon(int size);
SpritePtr PlayIcon(int size);
SpritePtr ReloadIcon(int size);
SpritePtr SoundIcon(int size, bool on);
SpritePtr VibrationIcon(int size, bool on);
// Motion on (a ball with speed lines) or reduced (crossed out).
SpritePtr MotionIcon(int size, bool on);
SpritePtr NextIcon(int size);
// An icon on a round badge, in two colours: the badge's disc and the icon's mark. The image
// shows it untinted (white).
SpritePtr Badge(const SpritePtr& icon, Color disc, Color mark);
// An arrow pointing up (+y), for the first level's throw.
SpritePtr Arrow(int size);
// The tutorial's pointing hand, with the finger raised (pressed false) or pressing.
SpritePtr Hand(int size, bool pressed);

}  // namespace eng::sprites
