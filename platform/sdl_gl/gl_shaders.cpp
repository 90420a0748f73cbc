/*
 * Holds the GLSL text of the device's programs and joins it into complete shader sources. A
 * fragment source is assembled from a dialect header, a texture constant, the shared prologue, the
 * uniforms declared for the model's inputs, the model's functions and its body wrapped in main().
 * The engine's own models sit in a table indexed by their Shading id, and registered models go
 * through the same assembly. The only state is constant, so each call returns a fresh string and
 * calls need no order.
 */
#include "platform/sdl_gl/gl_shaders.h"

#include <iterator>

namespace eng {

namespace {

// Has no #version line, since header() puts one in front. The normal's squared length is compared
// with 1e-8, so a normal shorter than 0.0001 counts as missing and becomes straight up instead of
// being divided by nearly zero. The ambient weight n.y * 0.5 + 0.5 gives pure u_sky at n.y = 1,
// pure u_ground at n.y = -1 and an even mix for a vertical wall.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_light;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_world = (u_model * vec4(a_position, 1.0)).xyz;
    v_normal = mat3(u_model) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    // The light on the side the camera sees, as lit() gives it. A flat face has one normal at its
    // three corners, so this is its light at every pixel without working it out per pixel; a
    // mesh with smooth normals gets its corners' light blended across the face.
    vec3 n = dot(v_normal, v_normal) > 1e-8 ? normalize(v_normal) : vec3(0.0, 1.0, 0.0);
    n = dot(n, u_eye - v_world) < 0.0 ? -n : n;
    v_light = mix(u_ground, u_sky, n.y * 0.5 + 0.5) + u_light_color * max(dot(n, u_light_dir), 0.0);
}
)";

// Uses u_has_tex without declaring it, so fragment_shader_source() must place that constant before
// this text. The in variables have to match the vertex stage's outs in name and type, or the
// program will not link. Names declared here are shared with each model's functions and body, so
// an input's uniform must not reuse one.
const char* kPrologue = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_light;
uniform vec4 u_tint;
uniform sampler2D u_tex;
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

)";

// The bodies of the engine's own models' main().
const ShadingModel kEngineModels[] = {
    {"Lit", {}, {}, R"(
    vec4 c = base_color();
    o_color = vec4(c.rgb * v_light, c.a);
)"},
    {"Unlit", {}, {}, R"(
    o_color = base_color();
)"},
    {"BlobShadow", {}, {}, R"(
    // uv spans -1..1 across the blob: a rounded rectangle with a soft edge.
    vec2 q = abs(v_uv);
    float d = pow(pow(q.x, 4.0) + pow(q.y, 4.0), 0.25);
    o_color = vec4(0.0, 0.0, 0.03, v_color.a * u_tint.a * (1.0 - smoothstep(0.55, 1.0, d)));
)"},
    {"Particle", {}, {}, R"(
    vec4 c = v_color * u_tint;
    float r = length(v_uv);
    o_color = vec4(c.rgb, c.a * (1.0 - smoothstep(0.35, 1.0, r)));
)"},
    {"Fade",
     {{"_Progress", "u_progress", ShadingInput::Kind::Float, 0.0f}},
     {},
     R"(
    vec4 c = base_color();
    o_color = vec4(c.rgb, c.a * clamp(u_progress, 0.0, 1.0));
)"},
};
// engine_shading_model() indexes the table by id, and ids from kFirstRegisteredShading on belong
// to registered models; a model added to only one side stops the build here.
static_assert(std::size(kEngineModels) == kFirstRegisteredShading);

// GLSL wants #version ahead of everything else, so this must begin the source. ES 3.00 has no
// default float precision in fragment shaders, hence the precision line; desktop 3.30 accepts it
// without effect.
std::string header(GlslDialect d) {
    std::string h = d == GlslDialect::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
    h += "precision highp float;\n";
    return h;
}

// Flags are declared as floats, like u_has_tex. A texture input yields two uniforms, the sampler
// and a float with "_set" appended, which GlDevice looks up as set_location. For Fade the result
// is the single line "uniform float u_progress;".
std::string declarations(const ShadingModel& m) {
    std::string out;
    for (const ShadingInput& in : m.inputs) {
        switch (in.kind) {
            case ShadingInput::Kind::Float:
            case ShadingInput::Kind::Flag:
                out += "uniform float " + in.uniform + ";\n";
                break;
            case ShadingInput::Kind::Vec2:
                out += "uniform vec2 " + in.uniform + ";\n";
                break;
            case ShadingInput::Kind::Texture:
                out += "uniform sampler2D " + in.uniform + ";\n";
                out += "uniform float " + in.uniform + "_set;\n";
                break;
        }
    }
    return out;
}

}  // namespace

// The pointer refers to the static table, so it stays valid and the caller must not free it.
const ShadingModel* engine_shading_model(Shading s) {
    const auto i = static_cast<std::size_t>(s);
    return i < std::size(kEngineModels) ? &kEngineModels[i] : nullptr;
}

std::string vertex_shader_source(GlslDialect d) {
    return header(d) + kVertex;
}

std::string fragment_shader_source(GlslDialect d, const ShadingModel& m, bool textured) {
    // Whether the draw has a texture is known when its program is chosen: a constant, so the
    // compiler drops the other branch and an untextured draw neither samples nor interpolates uv.
    const std::string has_tex =
        textured ? "const float u_has_tex = 1.0;\n" : "const float u_has_tex = 0.0;\n";
    // GLSL needs names declared before use, which fixes this order: the constant before
    // base_color() reads it, and the inputs before the model's functions.
    return header(d) + has_tex + kPrologue + declarations(m) + m.functions + "void main() {" +
           m.body + "}\n";
}

}  // namespace eng
