#include "platform/sdl_gl/gl_device.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstring>
#include <string>

#include <glm/gtc/type_ptr.hpp>

namespace eng {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat4 u_model;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_normal = mat3(u_model) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_tint;
uniform int u_lit;
uniform vec3 u_light;
uniform int u_mode;
uniform sampler2D u_tex;
uniform vec4 u_secondary;
out vec4 o_color;
void main() {
    vec4 c = v_color * u_tint;
    if (u_mode == 1) {
        c *= texture(u_tex, v_uv);
    } else if (u_mode == 2) {
        float s = texture(u_tex, v_uv).r;
        c = vec4(mix(u_secondary.rgb, c.rgb, smoothstep(0.45, 0.9, s)), c.a * smoothstep(0.1, 0.4, s));
    } else if (u_mode == 3) {
        c.a *= texture(u_tex, v_uv).g;
    }
    if (c.a < 0.004) discard;
    if (u_lit == 1) {
        vec3 n = v_normal;
        n = dot(n, n) > 1e-8 ? normalize(n) : vec3(0.0, 1.0, 0.0);
        // Two-sided: walls come with either winding.
        float d = abs(dot(n, u_light));
        c.rgb *= 0.62 + 0.38 * d;
    }
    o_color = c;
}
)";

unsigned compile(GLenum kind, const char* source, std::string& log) {
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, colour 4, uv 2

void describe_layout() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
}

}  // namespace

static_assert(sizeof(ColorVertex) == kFloatsPerVertex * sizeof(float), "ColorVertex is uploaded as it is");

Result<std::unique_ptr<GlDevice>> GlDevice::create() {
    std::unique_ptr<GlDevice> d(new GlDevice());
    if (!d->build_program()) return Error{{}, {}, "could not build the view's shader program"};
    glGenVertexArrays(1, &d->stream_vao_);
    glGenBuffers(1, &d->stream_vbo_);
    glBindVertexArray(d->stream_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, d->stream_vbo_);
    describe_layout();
    glBindVertexArray(0);
    return d;
}

GlDevice::~GlDevice() {
    for (auto& [key, e] : meshes_) release(e);
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    if (stream_vbo_) glDeleteBuffers(1, &stream_vbo_);
    if (stream_vao_) glDeleteVertexArrays(1, &stream_vao_);
    if (program_) glDeleteProgram(program_);
}

bool GlDevice::build_program() {
    std::string log;
    unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader, log);
    unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    u_mvp_ = glGetUniformLocation(program_, "u_mvp");
    u_model_ = glGetUniformLocation(program_, "u_model");
    u_tint_ = glGetUniformLocation(program_, "u_tint");
    u_lit_ = glGetUniformLocation(program_, "u_lit");
    u_light_ = glGetUniformLocation(program_, "u_light");
    u_mode_ = glGetUniformLocation(program_, "u_mode");
    u_tex_ = glGetUniformLocation(program_, "u_tex");
    u_secondary_ = glGetUniformLocation(program_, "u_secondary");
    return true;
}

void GlDevice::begin_frame(Vec2 drawable_size, Color clear) {
    viewport_ = drawable_size;
    stats_.draw_calls = 0;
    glViewport(0, 0, static_cast<GLsizei>(drawable_size.x), static_cast<GLsizei>(drawable_size.y));
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program_);
    glUniform1i(u_tex_, 0);
}

void GlDevice::set_view_projection(const Mat4& vp, Vec3 light) {
    view_projection_ = vp;
    light_ = normalized(light);
}

void GlDevice::apply(const DrawParams& p) {
    if (p.depth_test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(p.depth_write ? GL_TRUE : GL_FALSE);
    const Mat4 mvp = view_projection_ * p.model;
    glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, glm::value_ptr(p.model));
    glUniform4f(u_tint_, p.tint.r, p.tint.g, p.tint.b, p.tint.a);
    glUniform4f(u_secondary_, p.secondary.r, p.secondary.g, p.secondary.b, p.secondary.a);
    glUniform1i(u_lit_, p.lit ? 1 : 0);
    glUniform3f(u_light_, light_.x, light_.y, light_.z);
    TextureMode mode = p.texture ? p.mode : TextureMode::None;
    glUniform1i(u_mode_, static_cast<GLint>(mode));
    if (mode != TextureMode::None) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_id(p.texture));
    }
}

void GlDevice::release(MeshEntry& e) {
    if (e.ebo) glDeleteBuffers(1, &e.ebo);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    e = MeshEntry{};
}

GlDevice::MeshEntry& GlDevice::mesh_entry(const MeshPtr& mesh) {
    MeshEntry& e = meshes_[mesh.get()];
    if (e.owner.lock() != mesh) {
        release(e);
        e.owner = mesh;
    }
    if (e.vao && e.version == mesh->version()) return e;
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        describe_layout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
    } else {
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    const Mesh& m = *mesh;
    const std::size_t n = m.vertices.size();
    vertex_scratch_.resize(n * kFloatsPerVertex);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &vertex_scratch_[i * kFloatsPerVertex];
        const Vec3 p = m.vertices[i];
        const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0.0f);
        const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0.0f);
        const float f[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, 1, 1, 1, 1, uv.x, uv.y};
        std::memcpy(v, f, sizeof f);
    }
    const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_scratch_.size() * sizeof(float)),
                 vertex_scratch_.data(), usage);
    // Indices past the vertex list would read outside the buffer: a mesh that has them is
    // drawn without its triangles rather than with garbage.
    bool valid = true;
    for (std::uint32_t idx : m.triangles) valid = valid && idx < n;
    const std::size_t count = valid ? m.triangles.size() - m.triangles.size() % 3 : 0;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(std::uint32_t)),
                 m.triangles.data(), usage);
    glBindVertexArray(0);
    e.index_count = static_cast<int>(count);
    e.version = m.version();
    ++stats_.mesh_uploads;
    return e;
}

void GlDevice::draw_mesh(const MeshPtr& mesh, const DrawParams& params) {
    if (!mesh || mesh->triangles.empty() || mesh->vertices.empty()) return;
    MeshEntry& e = mesh_entry(mesh);
    if (e.index_count == 0) return;
    apply(params);
    glBindVertexArray(e.vao);
    glDrawElements(GL_TRIANGLES, e.index_count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.draw_calls;
}

void GlDevice::draw_triangles(std::span<const ColorVertex> vertices, const DrawParams& params) {
    const std::size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    apply(params);
    glBindVertexArray(stream_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
    const std::size_t bytes = n * sizeof(ColorVertex);
    if (bytes > stream_capacity_) {
        stream_capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
    glBindVertexArray(0);
    ++stats_.draw_calls;
}

void GlDevice::upload_region(const Texture& t, PixelRect r) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    switch (t.format()) {
        case TextureFormat::RgbaFloat: {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
            const Color* first = t.pixels().data() + (static_cast<std::size_t>(r.y) * static_cast<std::size_t>(t.width()) +
                                                      static_cast<std::size_t>(r.x));
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_FLOAT, first);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            break;
        }
        case TextureFormat::Rgba8:
            t.quantise(r, scratch_);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
            break;
        case TextureFormat::Alpha8:
            t.quantise(r, scratch_);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
            break;
    }
    ++stats_.texture_uploads;
}

unsigned GlDevice::texture_id(const TexturePtr& texture) {
    TextureEntry& e = textures_[texture.get()];
    Texture& t = *texture;
    const bool fresh = e.owner.lock() != texture || !e.id || e.width != t.width() || e.height != t.height();
    if (fresh) {
        if (!e.id) glGenTextures(1, &e.id);
        e.owner = texture;
        e.width = t.width();
        e.height = t.height();
        glBindTexture(GL_TEXTURE_2D, e.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLint internal = GL_RGBA8;
        GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
        if (t.format() == TextureFormat::RgbaFloat) {
            internal = GL_RGBA32F;
            type = GL_FLOAT;
        } else if (t.format() == TextureFormat::Alpha8) {
            // Alpha-only data lives in red; the swizzle shows it as alpha over black.
            internal = GL_R8;
            format = GL_RED;
            const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, type, nullptr);
        if (t.width() > 0 && t.height() > 0) upload_region(t, {0, 0, t.width(), t.height()});
        t.take_upload();
        return e.id;
    }
    if (t.upload_pending()) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        upload_region(t, t.take_upload());
    }
    return e.id;
}

void GlDevice::end_frame() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

RgbaImage GlDevice::read_back() const {
    RgbaImage img;
    img.width = static_cast<int>(viewport_.x);
    img.height = static_cast<int>(viewport_.y);
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(img.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    img.pixels.resize(bottom_up.size());
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.pixels[static_cast<std::size_t>(y) * row],
                    &bottom_up[static_cast<std::size_t>(img.height - 1 - y) * row], row);
    // The window is opaque whatever the blending left in the alpha channel.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace eng
