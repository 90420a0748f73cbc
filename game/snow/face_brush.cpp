/*
 * Builds the shader and material that paint cuts into the snow face. Each pass joins a vertex
 * stage, which maps clip-plane points into the field's 0 to 1 range, with a colour and a blend.
 * The shader is built once and shared, while each material is new and carries its own edge and
 * placement values.
 */
#include "game/snow/face_brush.h"

#include <memory>

namespace game {
namespace {

// Places a clip-plane vertex in the face, optionally pushed out along its normal.
eng::VertexStage FaceVertex(bool pushed) {
    return [pushed](const eng::VertexInput& v, const eng::Material& m) {
        eng::Vec2 p(v.position.x, v.position.y);
        if (pushed) p += eng::Vec2(v.normal.x, v.normal.y) * m.get_float("_EdgeWidth");
        // With origin (10, 20) and size (20, 40), the point (15, 30) lands at (0.25, 0.25).
        const eng::Vec4 so = m.get_vector("_ScaleOffset");
        // A zero field size gives non-finite coordinates, which the rasteriser skips.
        return eng::Vec2((p.x - so.x) / so.z, (p.y - so.y) / so.w);
    };
}

eng::ShaderPass Pass(const char* name, bool pushed, eng::Color color, const char* property,
                     eng::BlendOp blend) {
    eng::ShaderPass p;
    p.name = name;
    p.vertex = FaceVertex(pushed);
    p.color = color;
    p.color_property = property;
    p.blend = blend;
    return p;
}

}  // namespace

eng::ShaderPtr FaceBrushShader() {
    static const eng::ShaderPtr shader = [] {
        auto s = std::make_shared<eng::Shader>();
        s->name = "FaceBrush";
        // The order is fixed: kFaceBrushSubPass and kFaceBrushAddPass index this list, and each
        // rim must directly follow its core.
        s->passes = {
            Pass("SubCore", false, kFaceCut, "", eng::BlendOp::Replace),
            Pass("SubRim", true, kFaceEdgeColor, "_EdgeColor", eng::BlendOp::Min),
            Pass("AddCore", false, kFaceSnow, "", eng::BlendOp::Replace),
            Pass("AddRim", true, kFaceEdgeColor, "_EdgeColor", eng::BlendOp::Max),
        };
        return eng::ShaderPtr(std::move(s));
    }();
    return shader;
}

eng::MaterialPtr CreateFaceBrushMaterial() {
    auto m = std::make_shared<eng::Material>(FaceBrushShader(), "FaceBrush");
    m->set_color("_EdgeColor", kFaceEdgeColor);
    m->set_float("_EdgeWidth", kFaceEdgeWidth);
    m->set_vector("_ScaleOffset", eng::Vec4(0.0f));
    return m;
}

}  // namespace game
