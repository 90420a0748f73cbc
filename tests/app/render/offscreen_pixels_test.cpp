// Level 1 drawn offscreen by the GL device: the picture is the same on every run, and a scripted
// throw shows its corridor in the snow and the wiped mask in the bay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/desktop/frame_capture.h"
#include "app/main_scene/main_scene.h"
#include "app/templates/level_set_file.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "game/flow/level_controller.h"
#include "game/parking/parking_slot.h"

namespace plow {
namespace {

struct Rgb {
    int r, g, b;
    bool snow() const { return r > 215 && g > 220 && b > 225; }
};

class LevelOnePixels : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto set = LoadLevelSetFile("assets/levels/set.json");
        ASSERT_TRUE(set);
        for (LoadedLevel& l : LoadLevels(set.value()))
            if (l.data) levels.push_back(std::move(*l.data));
        ASSERT_FALSE(levels.empty());
    }
    std::vector<eng::RgbaImage> capture(std::vector<int> frames,
                                        eng::ScriptedInput* input = nullptr, int level = 0) {
        MainSceneOptions o;
        o.forceLevel = level;
        o.faceTextureSize = 512;
        scene.reset();  // one main scene at a time: its game manager is the only instance
        scene = std::make_unique<MainScene>(levels, o);
        if (input) scene->set_input_feed(input);
        auto shots = CaptureFrames(scene->world(), scene->renderer(),
                                   {540, 960, std::move(frames), &scene->content().shadings});
        EXPECT_TRUE(shots) << shots.error().message();
        return shots ? std::move(shots.value()) : std::vector<eng::RgbaImage>{};
    }
    Rgb at(const eng::RgbaImage& img, eng::Vec3 world) const {
        const eng::Camera* cam = scene->renderer().camera();
        const eng::Vec3 s = cam->world_to_screen_point(world);
        const auto p = img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
        return {p[0], p[1], p[2]};
    }
    void save(const eng::RgbaImage& img, const char* name) const {
        EXPECT_TRUE(eng::write_png((std::filesystem::temp_directory_path() / name).string(), img));
    }

    std::vector<LevelData> levels;
    std::unique_ptr<MainScene> scene;
};

TEST_F(LevelOnePixels, TwoRunsOfTheSameFramesArePixelIdentical) {
    const auto a = capture({240});
    const auto b = capture({240});
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].width, 540);
    EXPECT_TRUE(a[0].pixels == b[0].pixels);
}

TEST_F(LevelOnePixels, AThrowCutsACorridorAndWipesTheBay) {
    // The stored solution's throw: a drag straight up the screen.
    eng::ScriptedInput script;
    script.down(1.5f, {270, 300})
        .move(1.6f, {270, 350})
        .move(1.7f, {270, 405})
        .up(1.9f, {270, 405});
    // Every shot is read through the camera as it stands after the capture's last frame, and the
    // first level's camera keeps moving (the opening's close-up, then the car once the level
    // completes): the shot before the throw is a capture of its own, and the shot after it comes
    // while the robot is coming to rest, before the completion.
    const eng::Vec3 corridor{0.0f, 1.0f, 3.0f}, beside{-2.5f, 1.0f, 3.0f}, bay{0.0f, 0.0f, 6.0f};
    const auto before = capture({60});
    ASSERT_EQ(before.size(), 1u);
    save(before[0], "plow_level1_start.png");
    EXPECT_TRUE(at(before[0], corridor).snow());
    EXPECT_TRUE(at(before[0], bay).snow());
    const auto shots = capture({110, 250}, &script);
    ASSERT_EQ(shots.size(), 2u);
    save(shots[0], "plow_level1_aim.png");
    save(shots[1], "plow_level1_after.png");
    // After: the corridor shows the ground, the snow beside it stays, the bay's snow is gone.
    const Rgb cut = at(shots[1], {0.0f, 0.0f, 3.0f});
    EXPECT_FALSE(cut.snow()) << cut.r << " " << cut.g << " " << cut.b;
    EXPECT_LT(cut.r, 150);
    EXPECT_TRUE(at(shots[1], beside).snow());
    const Rgb wiped = at(shots[1], bay);
    EXPECT_FALSE(wiped.snow()) << wiped.r << " " << wiped.g << " " << wiped.b;
}

// From the first frame every buried bay shows its whole outline over the snow at overview
// distance: the outline's deep blue is found all along each bay's two sides and its head, on the
// guided first level and on level 12 (four bays, two of them side by side).
TEST_F(LevelOnePixels, EveryBaysOutlineShowsAlongItsEdgesAtTheStart) {
    for (const int index : {0, 11}) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        const auto shots = capture({20}, nullptr, index);
        ASSERT_EQ(shots.size(), 1u);
        save(shots[0], index == 0 ? "plow_level1_outlines.png" : "plow_level12_outlines.png");
        game::LevelController* c = scene->controller();
        ASSERT_TRUE(c);
        const LevelData& level = levels[static_cast<std::size_t>(index)];
        ASSERT_EQ(c->ParkingSlots.size(), level.slots.size());
        for (std::size_t k = 0; k < level.slots.size(); ++k) {
            SCOPED_TRACE("bay " + std::to_string(k));
            const eng::Transform& bay = c->ParkingSlots[k]->transform();
            const float hx = level.slots[k].size.x * 0.5f, hz = level.slots[k].size.y * 0.5f;
            const float y = level.snow.depth + 0.04f, in = 0.12f;  // the bars' middle
            std::vector<eng::Vec3> edge;
            for (float t : {-0.7f, -0.35f, 0.0f, 0.35f, 0.7f}) {
                edge.push_back({-hx + in, y, t * hz});  // the sides
                edge.push_back({hx - in, y, t * hz});
                edge.push_back({t * hx, y, hz - in});  // the head
            }
            int found = 0;
            for (const eng::Vec3& local : edge) {
                const Rgb p = at(shots[0], bay.transform_point(local));
                const bool outline = p.b > 90 && p.b > p.r + 50 && p.b > p.g + 30;
                found += outline ? 1 : 0;
                EXPECT_TRUE(outline) << "at (" << local.x << ", " << local.z << "): " << p.r << " "
                                     << p.g << " " << p.b;
            }
            EXPECT_EQ(found, static_cast<int>(edge.size()));
        }
    }
}

}  // namespace
}  // namespace plow
