/*
 * Supplies the GLSL fragment bodies for the snow, its cut walls and the bays, and adds them to the
 * engine's library under fixed ids. The two bay models share one block of helper functions and one
 * list of inputs, so the same state gives the same outline and mark in both. Material properties
 * reach the shader through that list, and each body turns them, the vertex colour and the tint
 * into o_color.
 */
#include "game/content/game_shadings.h"

namespace game {

namespace {

using Kind = eng::ShadingInput::Kind;

// A bay's paint: its outline and the mark in its middle, in the colour and pattern of its state.
const char* kBayFunctions = R"(
// Distance (in uv) from the nearest of a bay's three painted sides; its mouth (v = 0) is open.
float bay_edge(vec2 uv, vec2 size) {
    vec2 d = vec2(min(uv.x, 1.0 - uv.x) * size.x, (1.0 - uv.y) * size.y);
    return min(d.x, d.y);
}

// The state mark in the middle of a bay, 1 on the mark: a ring (snowed), a tick (clean and
// reachable) or a cross (clean, but its car cannot get there). uv in metres from the centre.
float state_mark(vec2 p, float clean, float reachable) {
    float w = 0.16;
    if (clean < 0.5) {
        float r = length(p);
        return 1.0 - smoothstep(w * 0.6, w, abs(r - 0.55));
    }
    if (reachable > 0.5) {
        vec2 a = vec2(-0.45, 0.05), b = vec2(-0.12, -0.3), c = vec2(0.5, 0.4);
        vec2 pa = p - a, ba = b - a, pb = p - b, cb = c - b;
        float d1 = length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
        float d2 = length(pb - cb * clamp(dot(pb, cb) / dot(cb, cb), 0.0, 1.0));
        return 1.0 - smoothstep(w * 0.6, w, min(d1, d2));
    }
    float d = min(abs(p.x - p.y), abs(p.x + p.y)) * 0.7071;
    float inside = step(max(abs(p.x), abs(p.y)), 0.5);
    return inside * (1.0 - smoothstep(w * 0.6, w, d));
}

// The bay's outline: dashed while snowed, solid once clean, with diagonal hatching when its car
// cannot reach it, so the three states differ by shape as well as colour.
float bay_outline(vec2 uv, vec2 size, float clean, float reachable, float width) {
    float e = bay_edge(uv, size);
    float line = 1.0 - smoothstep(width * 0.7, width, e);
    if (clean < 0.5) {
        float along = uv.x * size.x * step(e, (1.0 - uv.y) * size.y + 0.001) + uv.y * size.y;
        line *= step(0.5, fract(along / 1.1));
    } else if (reachable < 0.5) {
        vec2 m = uv * size;
        float hatch = step(0.55, fract((m.x + m.y) / 0.7));
        line = max(line, hatch * 0.55 * step(width * 1.5, e));
    }
    return line;
}

vec3 state_color(float clean, float reachable) {
    if (clean < 0.5) return vec3(1.0, 0.82, 0.22);
    return reachable > 0.5 ? vec3(0.35, 0.92, 0.45) : vec3(1.0, 0.36, 0.28);
}
)";

// Ties each material property to the uniform the bay bodies read. The shader text is a plain
// string, so renaming a uniform here means renaming it there too. The size defaults to zero, which
// both bodies raise to at least 0.5 by 0.5 metres.
std::vector<eng::ShadingInput> BayInputs() {
    return {
        {shading_property::kIsFullCleaned, "u_clean", Kind::Flag, 0.0f},
        // A bay reads as reachable unless its material says otherwise.
        {shading_property::kIsReachable, "u_reachable", Kind::Float, 1.0f},
        {shading_property::kSize, "u_size", Kind::Vec2, 0.0f},
        {shading_property::kDirtMask, "u_mask", Kind::Texture, 0.0f},
    };
}

}  // namespace

void RegisterShadings(eng::ShadingLibrary& library) {
    // Red drives both the rim and the alpha. At 1 the snow is plain and opaque, at 0.6 it is still
    // opaque but wholly rim-bright, and from 0.32 down to 0.12 it fades to nothing. Green only
    // darkens, down to 0.82 of the light where it is 0.55 or less. With no texture both count as
    // 1, which is whole snow.
    library.add(shading::SnowFace, {"SnowFace", {}, {}, R"(
    // Snow's top: red is snow left, green the snow 3 texels round the point (the face target
    // works it out as it paints). Near a cut the surface dips toward the edge (a soft shade from
    // the snow around the point) and the brush's edge band shows as a bright rim.
    vec4 c = v_color * u_tint;
    float s = 1.0;
    float around = 1.0;
    if (u_has_tex > 0.5) {
        vec2 face = texture(u_tex, v_uv).rg;
        s = face.r;
        around = face.g;
    }
    float grain = hash(floor(v_world.xz * 5.0));
    float drift = 0.5 + 0.5 * sin(v_world.x * 0.7 + sin(v_world.z * 0.5) * 1.7);
    vec3 snow = lit(c.rgb, vec3(0.0, 1.0, 0.0)) * (0.95 + 0.04 * grain + 0.04 * drift);
    snow *= mix(0.82, 1.0, smoothstep(0.55, 1.0, around));
    float rim = 1.0 - smoothstep(0.6, 0.95, s);
    vec3 col = mix(snow, vec3(1.0, 1.0, 1.0) * 1.1, rim);
    o_color = vec4(col, c.a * smoothstep(0.12, 0.32, s));
)"});
    // The shade comes from world height clamped to 0..1, so it takes the ground at y = 0 and
    // reaches full light at y = 1. At half height the light is 0.81 of full, and the white edge
    // starts only above 0.82.
    library.add(shading::SnowWall, {"SnowWall", {}, {}, R"(
    // Cut walls: lit snow, shaded toward the ground, catching light along their top edge.
    vec4 c = base_color();
    vec3 n = facing_normal();
    float h = clamp(v_world.y, 0.0, 1.0);
    vec3 col = lit(c.rgb, n) * mix(0.62, 1.0, h);
    col = mix(col, vec3(1.0, 1.0, 1.0), smoothstep(0.82, 1.0, h) * 0.8);
    o_color = vec4(col, c.a);
)"});
    // An unset mask counts as no snow, so the bare paint shows. The mark's offset is multiplied by
    // the size to get metres, which keeps its shape the same on any bay. Its centre lies at v =
    // 0.62, away from the open mouth: 3.1 m in on a bay 5 m long. Snow and paint share the alpha
    // by maximum, so snow also covers the unpainted middle.
    library.add(shading::SlotMarking, {"SlotMarking", BayInputs(), kBayFunctions, R"(
    // A bay: its paint in the state's colour and pattern, and the snow left in its mask.
    vec4 c = v_color * u_tint;
    vec2 size = max(u_size, vec2(0.5));
    float snowLeft = u_mask_set > 0.5 ? texture(u_mask, v_uv).g : 0.0;
    vec3 paint = state_color(u_clean, u_reachable);
    float line = bay_outline(v_uv, size, u_clean, u_reachable, 0.16);
    float mark = state_mark((v_uv - vec2(0.5, 0.62)) * size, u_clean, u_reachable);
    float a = max(line, mark * 0.85);
    vec3 snow = lit(vec3(0.93, 0.95, 0.99), vec3(0.0, 1.0, 0.0));
    float snowA = smoothstep(0.05, 0.6, snowLeft) * 0.92;
    vec3 col = mix(paint, snow, snowA);
    o_color = vec4(col * c.rgb, max(a, snowA) * c.a);
)"});
    // Here an unset mask counts as full snow, the reverse of SlotMarking, so the hint shows at
    // full strength. It is at half strength where the mask reads 0.5 and gone at 0.2 and below.
    library.add(shading::SlotHint, {"SlotHint", BayInputs(), kBayFunctions, R"(
    // A buried bay seen through the snow: its outline and mark, fading where the mask is wiped.
    vec4 c = v_color * u_tint;
    vec2 size = max(u_size, vec2(0.5));
    float snowLeft = u_mask_set > 0.5 ? texture(u_mask, v_uv).g : 1.0;
    float line = bay_outline(v_uv, size, u_clean, u_reachable, 0.17);
    float mark = state_mark((v_uv - vec2(0.5, 0.62)) * size, u_clean, u_reachable);
    vec3 paint = state_color(u_clean, u_reachable) * 0.85;
    o_color = vec4(paint * c.rgb, max(line, mark * 0.85) * c.a * 0.95 * smoothstep(0.2, 0.8, snowLeft));
)"});
    // The discard leaves the depth unwritten where snow is thin, so what lies beneath can still be
    // drawn. The 0.5 depends on the alpha ramp in SnowFace: if that ramp ended above 0.5, this
    // depth would hide ground that the face covers only in part.
    library.add(shading::SnowCover, {"SnowCover", {}, {}, R"(
    // The face is opaque from red 0.32 up (its alpha is smoothstep(0.12, 0.32, red)); a margin
    // below that keeps every pixel this marks one the face covers whole.
    float s = u_has_tex > 0.5 ? texture(u_tex, v_uv).r : 1.0;
    if (s < 0.5) discard;
    o_color = vec4(0.0);
)"});
}

}  // namespace game
