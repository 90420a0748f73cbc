// The in-game interface's frame: layout, hit test and vertices of the main scene's canvas on
// the first shipped level, with its charge row, labels, buttons and tutorial in place.
#include <iostream>

#include "app/main_scene/main_scene.h"
#include "app/templates/level_data.h"
#include "benchmarks/support/figure.h"
#include "engine/ui/canvas.h"
#include "packages/ui/tutorial_manager.h"

int main() {
    auto level =
        plow::LoadLevelFile(std::string(PLOW_SOURCE_DIR) + "/assets/levels/01_first_bay.json");
    if (!level) {
        std::cerr << level.error().message() << "\n";
        return 1;
    }
    plow::MainSceneOptions o;
    o.forceLevel = 0;
    plow::MainScene scene({*level}, o);
    scene.world().run_frames(60 * 4, plow::MainScene::kFrameTime);  // the row built, "Aim!" shown
    scene.ui().tutorial->Show();
    eng::Canvas& canvas = *scene.ui().canvas;
    eng::EventSystem& events = scene.events();
    std::size_t quads = 0;
    const double ns = bench::median_ns([&] {
        const eng::UiMesh& mesh = canvas.Build();
        quads = mesh.quad_count();
        benchmark::DoNotOptimize(events.target_at({60, 900}));
        benchmark::DoNotOptimize(events.is_point_over_element({270, 300}));
    });
    std::cerr << quads << " quads a frame\n";
    bench::figure("ui_frame_us", ns / 1000.0, "us");
    return 0;
}
