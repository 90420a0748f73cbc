#include "game/snow/destructible_trunk_face_renderer.h"

#include "engine/core/log.h"
#include "engine/world/world.h"
#include "game/snow/face_brush.h"

namespace game {

eng::Graphics* DestructibleTrunkFaceRenderer::graphics() {
    eng::Graphics* g = world().services().get<eng::Graphics>();
    if (!g && !reported_missing_graphics_) {
        reported_missing_graphics_ = true;
        eng::log::error(
            "DestructibleTrunkFaceRenderer: no graphics service; the snow face is not painted");
    }
    return g;
}

eng::RenderTargetPtr DestructibleTrunkFaceRenderer::GetRenderTexture() {
    if (eng::Graphics* g = graphics()) {
        g->set_active_target(renderTexture);
        g->clear_color(kFaceSnow);
    } else if (renderTexture) {
        renderTexture->clear(kFaceSnow);
    }
    return renderTexture;
}

void DestructibleTrunkFaceRenderer::DrawBrushInTrunkSpace(const eng::MeshPtr& mesh,
                                                          eng::Vec2 offset, eng::Vec2 trunkSize,
                                                          ClipType clipType) {
    eng::Graphics* g = graphics();
    if (!g || !mesh || !brushMaterial) return;
    eng::RenderTargetPtr previous = g->active_target();
    g->set_active_target(renderTexture);
    brushMaterial->set_vector("_ScaleOffset",
                              eng::Vec4(offset.x, offset.y, trunkSize.x, trunkSize.y));
    const int first = clipType == ClipType::Sub ? kFaceBrushSubPass : kFaceBrushAddPass;
    const eng::Mat4 identity(1.0f);
    g->draw_mesh_now(*mesh, identity, *brushMaterial, first);
    g->draw_mesh_now(*mesh, identity, *brushMaterial, first + 1);
    g->set_active_target(std::move(previous));
}

void DestructibleTrunkFaceRenderer::on_destroy() {
    if (!renderTexture) return;
    if (eng::Graphics* g = graphics()) {
        g->set_active_target(renderTexture);
        g->clear_color(kFaceSnow);
    } else {
        renderTexture->clear(kFaceSnow);
    }
}

}  // namespace game
