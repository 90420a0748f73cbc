#pragma once
// Frames drawn in a window of their own and read back, at fixed 1/60 s steps: the same pictures
// on every machine. Tests check pixels in them; scripts/screenshots writes the README's pictures.
#include <vector>

#include "engine/core/result.h"
#include "platform/sdl_gl/png_file.h"

namespace eng {
class World;
class SceneRenderer;
class ShadingLibrary;
}  // namespace eng

namespace plow {

struct CaptureSettings {
    int width = 540;  // pixels; portrait like a phone
    int height = 960;
    std::vector<int> frames;  // frame numbers (1-based, increasing) to read back
    // The shading models the GL device draws besides the engine's own: the game's content
    // (MainScene::content().shadings). Required.
    const eng::ShadingLibrary* shadings = nullptr;
};

// Runs the world until the last requested frame, drawing every frame. The world's input is the
// caller's (a scripted feed, say). Fails when no window or GL context can be made.
eng::Result<std::vector<eng::RgbaImage>> CaptureFrames(eng::World& world,
                                                       eng::SceneRenderer& renderer,
                                                       const CaptureSettings& settings);

}  // namespace plow
