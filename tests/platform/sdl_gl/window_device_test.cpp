// The window's input translation and the GL device, in an offscreen window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/sdl_window.h"

namespace eng {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto w = SdlWindow::create({"test", 200, 100, false, false, false});
        ASSERT_TRUE(w) << w.error().message();
        window = std::move(*w);
        auto d = GlDevice::create();
        ASSERT_TRUE(d) << d.error().message();
        device = std::move(*d);
    }
    void TearDown() override {
        device.reset();
        window.reset();
    }
    std::array<std::uint8_t, 4> draw_and_read(const MeshPtr& mesh, const DrawParams& p, int x,
                                              int y) {
        device->begin_frame(window->drawable_size(), Color::black());
        device->draw_mesh(mesh, p);
        return device->read_back().at(x, y);
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlDevice> device;
};

SDL_Event mouse_button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(WindowTest, MouseAndFingersBecomeTouchesWithYUpward) {
    Input input;
    window->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 30, 20), input);
    input.begin_frame(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.touch(0).position, Vec2(30.0f, 80.0f));  // 100 - 20
    window->handle_event(mouse_button(SDL_MOUSEBUTTONUP, 30, 20), input);
    input.begin_frame(0.016f);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    input.begin_frame(0.016f);

    // A mouse copy of a touch is left out: the finger itself reports it.
    SDL_Event copy = mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5);
    copy.button.which = SDL_TOUCH_MOUSEID;
    window->handle_event(copy, input);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    window->handle_event(finger, input);
    input.begin_frame(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).position, Vec2(50.0f, 75.0f));
}

TEST_F(WindowTest, EscapeAndCloseAskToQuit) {
    Input input;
    EXPECT_FALSE(window->quit_requested());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    window->handle_event(key, input);
    input.begin_frame(0.016f);
    EXPECT_TRUE(input.key_down(Key::Escape));
    EXPECT_TRUE(window->quit_requested());

    auto w2 = std::move(window);
    w2.reset();
    device.reset();
    auto again = SdlWindow::create({"test", 200, 100, false, false, false});
    ASSERT_TRUE(again);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    (*again)->handle_event(quit, input);
    EXPECT_TRUE((*again)->quit_requested());
}

SDL_Event window_event(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST_F(WindowTest, MinimisingOrHidingMarksItHiddenUntilItIsBackAndF11TogglesFullscreen) {
    Input input;
    EXPECT_FALSE(window->hidden());
    window->handle_event(window_event(SDL_WINDOWEVENT_MINIMIZED), input);
    window->handle_event(window_event(SDL_WINDOWEVENT_HIDDEN), input);
    EXPECT_TRUE(window->hidden());
    window->handle_event(window_event(SDL_WINDOWEVENT_RESTORED), input);
    EXPECT_FALSE(window->hidden());
    window->handle_event(window_event(SDL_WINDOWEVENT_HIDDEN), input);
    window->handle_event(window_event(SDL_WINDOWEVENT_SHOWN), input);
    EXPECT_FALSE(window->hidden());

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_FALSE(window->fullscreen());
    window->handle_event(f11, input);
    EXPECT_TRUE(window->fullscreen());
    f11.key.repeat = 1;  // a held key toggles once
    window->handle_event(f11, input);
    EXPECT_TRUE(window->fullscreen());
    f11.key.repeat = 0;
    window->handle_event(f11, input);
    EXPECT_FALSE(window->fullscreen());
}

MeshPtr full_screen_quad() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST_F(WindowTest, DrawsMeshesAndFollowsMeshAndTextureChanges) {
    MeshPtr quad = full_screen_quad();
    DrawParams p;
    p.tint = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ((draw_and_read(quad, p, 100, 50)), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));

    // A changed mesh is uploaded again: the quad shrinks to the left half.
    for (Vec3& v : quad->vertices) v.x = v.x > 0.0f ? 0.0f : v.x;
    quad->mark_changed();
    EXPECT_EQ((draw_and_read(quad, p, 150, 50))[0], 0);
    EXPECT_EQ((draw_and_read(quad, p, 50, 50))[0], 255);

    // Textures: the whole image on first use, then only the region marked as changed.
    quad = full_screen_quad();
    auto tex = std::make_shared<Texture>(2, 1, TextureFormat::Rgba8, Color(0, 0, 1, 1));
    DrawParams t;
    t.mode = TextureMode::Modulate;
    t.texture = tex;
    EXPECT_EQ((draw_and_read(quad, t, 180, 50))[2], 255);
    tex->set_pixel(1, 0, Color(0, 1, 0, 1));
    tex->set_pixel(0, 0, Color(1, 1, 1, 1));  // changed but not marked: stays as uploaded
    tex->apply({1, 0, 1, 1});
    const auto right = draw_and_read(quad, t, 190, 50);
    const auto left = draw_and_read(quad, t, 10, 50);
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(right[2], 0);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[2], 255);

    // A float mask's green scales the colour's alpha (the slot masks).
    auto mask = std::make_shared<Texture>(1, 1, TextureFormat::RgbaFloat, Color(0, 0.0f, 0, 1));
    DrawParams g;
    g.tint = Color::white();
    g.mode = TextureMode::GreenAlpha;
    g.texture = mask;
    EXPECT_EQ((draw_and_read(quad, g, 100, 50))[0], 0);
}

TEST_F(WindowTest, ReleasesCacheEntriesOfMeshesAndTexturesThatAreGone) {
    DrawParams t;
    t.mode = TextureMode::Modulate;
    {
        MeshPtr quad = full_screen_quad();
        t.texture = std::make_shared<Texture>(1, 1);
        draw_and_read(quad, t, 0, 0);
        device->end_frame();
        EXPECT_EQ(device->cached_meshes(), 1u);
        EXPECT_EQ(device->cached_textures(), 1u);
        t.texture.reset();
    }
    device->end_frame();
    EXPECT_EQ(device->cached_meshes(), 0u);
    EXPECT_EQ(device->cached_textures(), 0u);
}

TEST_F(WindowTest, TrianglesWithIndicesPastTheVerticesDrawNothing) {
    auto bad = full_screen_quad();
    bad->triangles = {0, 1, 9};
    DrawParams p;
    EXPECT_EQ((draw_and_read(bad, p, 100, 50))[0], 0);
}

}  // namespace
}  // namespace eng
