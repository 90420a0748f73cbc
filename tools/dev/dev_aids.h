#pragma once
// Behaviours the studio places in scenes while building and testing levels. None takes part in
// the rules. Gizmos are data only: nothing here draws.
#include <functional>
#include <string>

#include "engine/core/build_info.h"
#include "engine/core/math.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/shared/asset.h"

namespace game {

// Where a developer aid writes its text (a text label on the same object in a scene).
using TextSink = std::function<void(const std::string&)>;

// Writes its world's graphics device and the operating system into its label when it starts.
class ShowSystemInfo : public eng::Component {
  public:
    TextSink label;
    static std::string Text(const eng::BuildInfo& build);  // "<graphics device>-<operating system>"
    void on_start() override;
};

// A camera-feed test view. Our platforms report no camera: it says so and does nothing more.
class WebCamController : public eng::Component {
  public:
    TextSink logText;
    bool camAvailable = false;
    eng::Vec4 uv_m{0.0f, 0.0f, 1.0f, 1.0f};

    void on_start() override;
    void on_frame() override;
    void FlipHorizontal();
    void FlipVertical();
    // Raised when Escape asks the application to quit.
    eng::Delegate<> quitRequested;
};

// Spins its object about the world's vertical axis at 120 degrees per second of game time.
class DevCameraRotator : public eng::Component {
  public:
    void on_frame() override;
};

// Paces collection steps by hand: one request on every frame whose game time is an exact
// multiple of collectInterval. We have no collector; the requests are counted for tools.
class GCManualControl : public eng::Component {
  public:
    int collectInterval = 2;  // seconds
    int requests = 0;
    void on_frame() override;
};

// Removes its object when its world runs a release build (run without --dev).
class DestroyOnReleaseBuild : public eng::Component {
  public:
    void on_create() override;
};

struct BoxColliderGizmo : eng::Component {
    eng::Ref<eng::BoxCollider> boxCollider;
    eng::Color color{0, 1, 0, 0.3f};
    bool OnSelectedOnly = false;
    void on_create() override;
};
struct SimpleGizmo : eng::Component {
    eng::Color color{1, 1, 1, 0.3f};
    eng::Vec3 size{1.0f};
};
// Editor-only: outside an editor (always, here) it removes itself at creation.
struct RangeGizmo : eng::Component {
    eng::ValueRef<float> range;
    eng::Color gizmoColor{1, 1, 0, 0.3f};
    void on_create() override;
};
struct SceneField {
    std::string sceneName;
    operator const std::string&() const { return sceneName; }
};
struct NoteEditor : eng::Component {
    std::string notes;
};
struct DevCommentary : eng::Component {
    std::string commentaryText;
};
struct SelectParent : eng::Component {
    eng::Ref<eng::GameObject> targetSelection;
};
struct DigRender {
    enum class BlendType : int { Add = 0, Sub = 1 };
};

}  // namespace game
