#pragma once
// The main scene's cameras: the camera brain on the rig object "CameraRig" (under which the
// rendering camera tagged "MainCamera" stands); the overview virtual camera (shown, priority 13)
// above and behind the centre point "CenterPoint", which each level's load moves to its play area's
// centre; and the close-up virtual camera (priority 0) the game manager points at the robot and
// at a car on the first level.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace eng {
class CameraBrain;
class GameObject;
class Scene;
class Text;
class Transform;
class UiRect;
class VirtualCamera;
}  // namespace eng

namespace game {
class LevelController;
}

namespace plow {

struct SceneCameras {
    eng::CameraBrain* brain = nullptr;
    eng::VirtualCamera* overview = nullptr;
    eng::VirtualCamera* closeUp = nullptr;
    eng::Transform* centre = nullptr;
};

// Puts the brain on the rig and makes the rest. The scene's world must hold a
// VirtualCameraRegistry service.
SceneCameras CreateSceneCameras(eng::Scene& scene, eng::GameObject& rig);

// Moves the centre point to the level's play area centre and has the overview frame the whole
// park (the area, the walls around it and the queued cars) on whatever screen shape the main
// camera has; the close-up frames what it looks at together with the level's bays, the goal.
void FrameLevel(const SceneCameras& cameras, const game::LevelController& level);

// Keeps the overview's picture of the park clear of the interface in every shape of window:
// each frame the band from the top of the screen down to the foot of the lowest bar shown (and a
// little more) is kept free, and while the first level's hint shows, its panel too. The panel (the
// prompt with the hand at its left end) is laid out for the screen's shape: along the foot of
// a tall screen, down the right-hand side of a wide one, below the bars; its words shrink to
// fit. Room the hint takes is taken at once; room it frees is given back to the park over
// `kReturnSeconds`. It reads the screen as it is this frame, so a resize is followed at once.
//
// The park's lines (a generated park's share code and status) stand under the bars, where the
// park is framed below them too, or, on a wide screen without the hint where they take at most
// half its width, down its left-hand side, where the park is framed to their right. Before any
// of it, `layOutBars` (when set) lays the bars and the lines out for the screen as it is this
// frame (canvas units; whether it is wide; whether the lines go beside the park).
class OverviewClearOfBars : public eng::Component {
  public:
    eng::Ref<eng::VirtualCamera> overview;
    eng::Ref<eng::VirtualCamera> closeUp;  // kept clear of the same bars and hint
    // The bars across the top of the screen; the park is framed below the lowest one shown.
    std::vector<eng::Ref<eng::UiRect>> bars;
    std::vector<eng::Ref<eng::UiRect>> lines;
    std::function<void(eng::Vec2 canvas, bool wide, bool linesBeside)> layOutBars;
    eng::Ref<eng::UiRect> hint;  // the prompt panel
    eng::Ref<eng::UiRect> hand;  // the hand, a sibling of the panel
    eng::Ref<eng::Text> words;   // the prompt's text, inside the panel
    static constexpr float kFontSize = 34.0f;
    static constexpr float kReturnSeconds = 0.35f;
    // Wider than this (width over height) the hint goes to the side.
    static constexpr float kWideAspect = 1.15f;
    void on_frame() override;

  private:
    void LayOutHint(eng::Vec2 area, float barFoot, bool wide);
    float bottom_ = 0.0f, right_ = 0.0f;
};

}  // namespace plow
