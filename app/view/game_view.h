#pragma once
// The desktop view of a running level: a renderer the world calls once a frame. It walks the live
// scene and draws what it finds from the components themselves: the ground and its kerbs, the
// parking bays with their snow masks, the snow field's face (its render target) and cut walls,
// cars, obstacles, batteries, the toll booth and its barrier, the robot, and, while the player
// aims, the aim arrow and the dots of the predicted slide; particles as soft flakes; then the
// interface canvases on top.
//
// Nothing here changes the scene, except that a scene camera's pixel size is kept equal to the
// screen, so that its screen points match what is shown.
#include <vector>

#include "app/view/shape_buffer.h"
#include "app/view/ui_overlay.h"
#include "app/view/view_camera.h"
#include "engine/time/services.h"
#include "platform/sdl_gl/gl_device.h"

namespace eng {
class GameObject;
class World;
class ParticleSystem;
class LineRenderer;
class BoxCollider;
}  // namespace eng

namespace game {
class DestructibleTrunk;
class ParkingSlot;
class Vehicle;
class Obstacle;
class Toolbooth;
class ShovelBot;
class AimShotVisual;
class LevelController;
}  // namespace game

namespace plow {

class GameView final : public eng::Renderer {
  public:
    GameView(eng::World& world, eng::GlDevice& device);

    // The drawable size in pixels (viewport) and the window size in points (input space).
    void set_screen(eng::Vec2 drawable, eng::Vec2 points);
    void render() override;

    const ViewCamera& camera() const { return camera_; }
    // The park centre the overview camera looked at in the last frame.
    eng::Vec3 focus() const { return focus_; }

  private:
    struct Found {
        std::vector<game::DestructibleTrunk*> trunks;
        std::vector<game::ParkingSlot*> slots;
        std::vector<game::Vehicle*> cars;
        std::vector<eng::GameObject*> obstacles, batteries, walls, grounds;
        std::vector<game::Toolbooth*> booths;
        std::vector<game::ShovelBot*> bots;
        std::vector<game::AimShotVisual*> aims;
        std::vector<eng::LineRenderer*> lines;
        std::vector<eng::ParticleSystem*> particles;
        game::LevelController* controller = nullptr;
        void clear();
    };
    void collect();
    void place_camera();
    void draw_ground();
    void draw_slots();
    void draw_snow();
    void draw_slot_hints();
    void build_solids();
    void build_car(const game::Vehicle& car, std::size_t index);
    void build_robot(const game::ShovelBot& bot);
    void build_booth(const game::Toolbooth& booth);
    void build_overlay();
    void build_aim(const game::AimShotVisual& aim);
    void draw_interface();

    eng::World& world_;
    eng::GlDevice& device_;
    UiOverlay ui_;
    eng::Vec2 drawable_{540.0f, 960.0f};
    eng::Vec2 points_{540.0f, 960.0f};
    ViewCamera camera_;
    eng::Vec3 focus_{0.0f};
    Found found_;
    std::vector<eng::GameObject*> objects_;
    ShapeBuffer shapes_;
};

}  // namespace plow
