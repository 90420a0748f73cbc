// The game view drawing a real level in an offscreen window: snow where it is uncut, asphalt
// where the robot carved it, the robot, the charge cells, the outcome banner.
#include "app/view/game_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "app/view/palette.h"
#include "engine/input/scripted_input.h"
#include "game/flow/level_controller.h"
#include "game/robot/shovel_bot.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/png_file.h"
#include "platform/sdl_gl/sdl_window.h"

namespace plow {
namespace {

constexpr const char* kLevel = R"({
  "name": "View test",
  "charges": 3,
  "ground": {"min": [-10, -24], "max": [10, 14]},
  "snow": {"min": [-10, -8], "columns": 10, "rows": 10, "blockSize": 2, "depth": 1},
  "robot": {"position": [0, -11]},
  "slots": [{"position": [0, 6]}, {"position": [-5, 6]}],
  "obstacles": [{"shape": "circle", "position": [6, -14], "radius": 0.6},
                {"shape": "box", "position": [6, -19], "size": [3, 1]}],
  "tollBooth": {"position": [8, -22], "laneFrom": [4, -22], "laneTo": [4, -20], "laneWidth": 4},
  "batteries": [[-5, -14]],
  "cars": {"start": [0, -17], "step": [0, -5]}
})";

struct Pixel {
    int r, g, b;
    bool whiteish() const { return r > 225 && g > 225 && b > 225; }
};

class GameViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto w = eng::SdlWindow::create({"view test", 540, 960, false, false, false});
        ASSERT_TRUE(w) << w.error().message();
        window = std::move(*w);
        auto d = eng::GlDevice::create();
        ASSERT_TRUE(d) << d.error().message();
        device = std::move(*d);
        auto level = ParseLevel(kLevel, "view_test.json");
        ASSERT_TRUE(level) << level.error().message();
        MainSceneOptions options;
        options.faceTextureSize = 256;
        main = std::make_unique<MainScene>(std::vector<LevelData>{*level}, options);
        HudBindings hud{&main->CurrentLevel(), &main->OnLevelWin(), &main->OnLevelFail(), nullptr};
        view = std::make_unique<GameView>(main->world(), *device, hud);
        view->set_screen(window->drawable_size(), window->size());
        main->world().set_renderer(view.get());
        main->set_input_feed(&script);
    }
    void TearDown() override {
        if (main) {
            main->set_input_feed(nullptr);
            main->world().set_renderer(nullptr);
        }
        view.reset();
        main.reset();
        device.reset();
        window.reset();
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) main->frame();
        image = device->read_back();
    }
    Pixel at_world(eng::Vec3 p) const {
        const eng::Vec2 s = ToScreen(
            view->camera(), p, {static_cast<float>(image.width), static_cast<float>(image.height)});
        const auto px = image.at(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
        return {px[0], px[1], px[2]};
    }
    Pixel at_screen(int x, int y_from_top) const {
        const auto px = image.at(x, y_from_top);
        return {px[0], px[1], px[2]};
    }
    void save(const char* name) const {
        const auto path = std::filesystem::temp_directory_path() / name;
        ASSERT_TRUE(eng::write_png(path.string(), image));
    }

    std::unique_ptr<eng::SdlWindow> window;
    std::unique_ptr<eng::GlDevice> device;
    std::unique_ptr<MainScene> main;
    std::unique_ptr<GameView> view;
    eng::ScriptedInput script;
    eng::RgbaImage image;
};

TEST_F(GameViewTest, ShowsTheLevelFromTheOverviewCamera) {
    // The first level opens on a close-up of the robot; the overview is back 3.5 s later and
    // blended in a little after.
    run(300);
    save("plow_view_start.png");
    EXPECT_EQ(image.width, 540);
    // The camera is centred on the park: its centre projects to the middle of the screen.
    ASSERT_NE(main->controller(), nullptr);
    const eng::Vec2 c = ToScreen(view->camera(), main->controller()->playArea.center, {540, 960});
    EXPECT_NEAR(c.x, 270.0f, 1.0f);
    EXPECT_NEAR(c.y, 480.0f, 1.0f);
    // Uncut snow on the field's top is white; the open asphalt before it is not.
    EXPECT_TRUE(at_world({-6.0f, 1.0f, 6.0f}).whiteish());
    EXPECT_TRUE(at_world({6.0f, 1.0f, 0.0f}).whiteish());
    const Pixel asphalt = at_world({-7.0f, 0.0f, -20.0f});
    EXPECT_FALSE(asphalt.whiteish());
    EXPECT_LT(asphalt.r, 140);
    // The robot's orange body stands at its start point.
    const Pixel robot = at_world({0.0f, 0.75f, -10.8f});
    EXPECT_GT(robot.r, 180);
    EXPECT_LT(robot.b, 120);
    // Three full charge cells at the top left.
    EXPECT_EQ(view->hud().max_charges(), 3);
}

TEST_F(GameViewTest, ACutShowsTheGroundAndTheAimShowsWhileDragging) {
    // A straight push up the middle, as the first level's solution throws it.
    script.down(1.5f, {270, 300}).move(1.6f, {270, 350}).move(1.7f, {270, 405});
    run(100);  // the finger is still down: the arrow shows
    save("plow_view_aim.png");
    EXPECT_TRUE(view->hud().charges_left() == 3);
    script.up(1.9f, {270, 405});
    run(300);
    save("plow_view_cut.png");
    EXPECT_EQ(view->hud().charges_left(), 2);
    // The carved lane up the middle shows the ground; snow beside it stays white.
    const Pixel lane = at_world({0.0f, 0.0f, -4.0f});
    EXPECT_FALSE(lane.whiteish()) << lane.r << " " << lane.g << " " << lane.b;
    EXPECT_TRUE(at_world({-6.0f, 1.0f, -4.0f}).whiteish());
}

}  // namespace
}  // namespace plow
