/*
 * Assembles the GLSL text that the device compiles. Both stages are fixed strings, and header()
 * puts a version line and a SHADING number in front, so the preprocessor picks one branch of the
 * fragment stage's main() for each program. The uniform names and attribute locations are a
 * contract with the device code, which looks the uniforms up by name and feeds the attributes by
 * number. A change to either has to be made on both sides.
 */
#include "platform/sdl_gl/gl_shaders.h"

namespace eng {

namespace {

// Sends the clip position through u_mvp, and the world position and normal through u_model for
// lighting. The normal is not normalised here, because interpolation across a triangle would
// change its length again; facing_normal() in the fragment stage does it for each pixel. Colour
// and uv pass through untouched.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat4 u_model;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_world = (u_model * vec4(a_position, 1.0)).xyz;
    v_normal = mat3(u_model) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
}
)";

// Helpers first, then one main() branch per SHADING value; values other than 0 to 7 take the last
// branch. In lit(), ambient goes from u_ground at n.y = -1 to u_sky at 1, half of each at 0, and
// u_light_dir points toward the light and is not normalised, so its length scales the sun.
// bay_edge() multiplies uv by size, so its result and the line widths compared with it are in
// metres: uv (0.1, 0.5) in a 2.5 by 5 bay gives min(0.25, 2.5) = 0.25, outside a 0.16 line.
// Without a mask, branch 4 assumes no snow and branch 5 full snow.
const char* kFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_tint;
uniform sampler2D u_tex;
uniform sampler2D u_mask;
uniform float u_has_tex;
uniform float u_has_mask;
uniform vec4 u_state;  // x: clean, y: reachable, z: progress, w: time
uniform vec2 u_size;   // a bay's width and length, metres
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
out vec4 o_color;

vec3 facing_normal() {
    vec3 n = v_normal;
    n = dot(n, n) > 1e-8 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    // Meshes come with either winding: light the side the camera sees.
    return dot(n, u_eye - v_world) < 0.0 ? -n : n;
}

vec3 lit(vec3 albedo, vec3 n) {
    float sun = max(dot(n, u_light_dir), 0.0);
    vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    return albedo * (ambient + u_light_color * sun);
}

vec4 base_color() {
    vec4 c = v_color * u_tint;
    if (u_has_tex > 0.5) c *= texture(u_tex, v_uv);
    return c;
}

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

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

void main() {
#if SHADING == 0
    vec4 c = base_color();
    o_color = vec4(lit(c.rgb, facing_normal()), c.a);
#elif SHADING == 1
    o_color = base_color();
#elif SHADING == 2
    // Snow's top: red is snow left. Near a cut the surface dips toward the edge (a soft shade
    // from the coverage around the point) and the brush's edge band shows as a bright rim.
    vec4 c = v_color * u_tint;
    float s = 1.0;
    float around = 1.0;
    if (u_has_tex > 0.5) {
        s = texture(u_tex, v_uv).r;
        vec2 texel = 3.0 / vec2(textureSize(u_tex, 0));
        around = 0.25 * (texture(u_tex, v_uv + vec2(texel.x, 0.0)).r + texture(u_tex, v_uv - vec2(texel.x, 0.0)).r +
                         texture(u_tex, v_uv + vec2(0.0, texel.y)).r + texture(u_tex, v_uv - vec2(0.0, texel.y)).r);
    }
    float grain = hash(floor(v_world.xz * 5.0));
    float drift = 0.5 + 0.5 * sin(v_world.x * 0.7 + sin(v_world.z * 0.5) * 1.7);
    vec3 snow = lit(c.rgb, vec3(0.0, 1.0, 0.0)) * (0.95 + 0.04 * grain + 0.04 * drift);
    snow *= mix(0.82, 1.0, smoothstep(0.55, 1.0, around));
    float rim = 1.0 - smoothstep(0.6, 0.95, s);
    vec3 col = mix(snow, vec3(1.0, 1.0, 1.0) * 1.1, rim);
    o_color = vec4(col, c.a * smoothstep(0.12, 0.32, s));
#elif SHADING == 3
    // Cut walls: lit snow, shaded toward the ground, catching light along their top edge.
    vec4 c = base_color();
    vec3 n = facing_normal();
    float h = clamp(v_world.y, 0.0, 1.0);
    vec3 col = lit(c.rgb, n) * mix(0.62, 1.0, h);
    col = mix(col, vec3(1.0, 1.0, 1.0), smoothstep(0.82, 1.0, h) * 0.8);
    o_color = vec4(col, c.a);
#elif SHADING == 4
    // A bay: its paint in the state's colour and pattern, and the snow left in its mask.
    vec4 c = v_color * u_tint;
    vec2 size = max(u_size, vec2(0.5));
    float snowLeft = u_has_mask > 0.5 ? texture(u_mask, v_uv).g : 0.0;
    vec3 paint = state_color(u_state.x, u_state.y);
    float line = bay_outline(v_uv, size, u_state.x, u_state.y, 0.16);
    float mark = state_mark((v_uv - vec2(0.5, 0.62)) * size, u_state.x, u_state.y);
    float a = max(line, mark * 0.85);
    vec3 snow = lit(vec3(0.93, 0.95, 0.99), vec3(0.0, 1.0, 0.0));
    float snowA = smoothstep(0.05, 0.6, snowLeft) * 0.92;
    vec3 col = mix(paint, snow, snowA);
    o_color = vec4(col * c.rgb, max(a, snowA) * c.a);
#elif SHADING == 5
    // A buried bay seen through the snow: its outline and mark, fading where the mask is wiped.
    vec4 c = v_color * u_tint;
    vec2 size = max(u_size, vec2(0.5));
    float snowLeft = u_has_mask > 0.5 ? texture(u_mask, v_uv).g : 1.0;
    float line = bay_outline(v_uv, size, u_state.x, u_state.y, 0.17);
    float mark = state_mark((v_uv - vec2(0.5, 0.62)) * size, u_state.x, u_state.y);
    vec3 paint = state_color(u_state.x, u_state.y) * 0.85;
    o_color = vec4(paint * c.rgb, max(line, mark * 0.85) * c.a * 0.95 * smoothstep(0.2, 0.8, snowLeft));
#elif SHADING == 6
    // uv spans -1..1 across the blob: a rounded rectangle with a soft edge.
    vec2 q = abs(v_uv);
    float d = pow(pow(q.x, 4.0) + pow(q.y, 4.0), 0.25);
    o_color = vec4(0.0, 0.0, 0.03, v_color.a * u_tint.a * (1.0 - smoothstep(0.55, 1.0, d)));
#elif SHADING == 7
    vec4 c = v_color * u_tint;
    float r = length(v_uv);
    o_color = vec4(c.rgb, c.a * (1.0 - smoothstep(0.35, 1.0, r)));
#else
    vec4 c = base_color();
    o_color = vec4(c.rgb, c.a * clamp(u_state.z, 0.0, 1.0));
#endif
}
)";

// The version line has to open the source, so this text goes before the stage's body. The
// precision line is needed by ES, which has no default float precision in fragment shaders;
// desktop GLSL accepts it without effect. The shading's integer value becomes the define, so
// renumbering the enum without reordering the #if branches would give materials another look.
std::string header(GlslDialect d, Shading s) {
    std::string h = d == GlslDialect::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
    h += "#define SHADING " + std::to_string(static_cast<int>(s)) + "\n";
    h += "precision highp float;\n";
    return h;
}

}  // namespace

// The body does not test SHADING, so for one dialect the vertex stages differ only in that define.
// Each program still compiles its own copy.
std::string vertex_shader_source(GlslDialect d, Shading s) {
    return header(d, s) + kVertex;
}

// Must be given the same dialect as the vertex stage it is linked with, because desktop and ES
// stages do not link together. The out variables there and the in variables here also have to
// agree in name and type.
std::string fragment_shader_source(GlslDialect d, Shading s) {
    return header(d, s) + kFragment;
}

}  // namespace eng
