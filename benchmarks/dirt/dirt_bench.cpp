// One brush stamp into a slot mask at the level defaults (256 x 256 mask, 16 x 16 brush, mult 4),
// and one cut painted into a 1024 x 1024 snow face, the per-step and per-frame costs of cleaning.
#include <cmath>
#include <memory>

#include "benchmarks/support/figure.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/world/world.h"
#include "game/snow/destructible_trunk_face_renderer.h"
#include "game/snow/dirt.h"
#include "game/snow/face_brush.h"

namespace {

double StampMicros() {
    eng::World world;
    auto& dirt = world.scene().create("Slot").add_component<game::Dirt>();
    dirt.material = std::make_shared<eng::Material>();
    dirt.dirtMaskTextureBase =
        std::make_shared<eng::Texture>(256, 256, eng::TextureFormat::Rgba8, eng::Color(0, 1, 0, 1));
    dirt.minAmountToFullClean = 101;  // never completes
    world.frame(0.02f);
    // Greens of 0 and 1 only, so the mask never decays into denormal floats.
    auto brush = std::make_shared<eng::Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            brush->set_pixel(x, y, eng::Color(0, (x + y) % 3 ? 1.0f : 0.0f, 0, 1));
    // Alternate between two points far enough apart that every call stamps.
    bool flip = false;
    double ns = bench::median_ns([&] {
        flip = !flip;
        dirt.CleanAtTextureCoord(eng::Vec2(flip ? 0.4f : 0.6f, 0.5f), brush);
    });
    world.scene().destroy_all();
    return ns / 1000.0;
}

double FaceCutMicros() {
    eng::World world;
    eng::Graphics graphics;
    world.services().set<eng::Graphics>(&graphics);
    auto& face = world.scene().create("Face").add_component<game::DestructibleTrunkFaceRenderer>();
    face.renderTexture = std::make_shared<eng::RenderTarget>(1024, 1024);
    face.brushMaterial = game::CreateFaceBrushMaterial();
    face.GetRenderTexture();
    // The robot's cut: a circle of diameter 2.4 as a 20-point fan, on a 30 x 40 field.
    auto mesh = std::make_shared<eng::Mesh>();
    const eng::Vec2 centre(15.0f, 20.0f);
    for (int i = 0; i < 20; ++i) {
        float a = 2.0f * eng::kPi * static_cast<float>(i) / 20.0f;
        eng::Vec2 dir(std::cos(a), std::sin(a));
        mesh->vertices.emplace_back(centre + dir * 1.2f, 0.0f);
        mesh->normals.emplace_back(dir, 0.0f);
    }
    for (std::uint32_t i = 1; i + 1 < 20; ++i)
        mesh->triangles.insert(mesh->triangles.end(), {0u, i, i + 1});
    double ns = bench::median_ns([&] {
        face.DrawBrushInTrunkSpace(mesh, eng::Vec2(0.0f), eng::Vec2(30.0f, 40.0f),
                                   game::ClipType::Sub);
    });
    world.scene().destroy_all();
    return ns / 1000.0;
}

}  // namespace

int main() {
    bench::figure("dirt_stamp", StampMicros(), "us");
    bench::figure("face_cut", FaceCutMicros(), "us");
    return 0;
}
