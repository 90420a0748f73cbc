/*
 * Plays a frame's draw list through OpenGL, or OpenGL ES 3.0 in the browser, keeping GPU copies of
 * the meshes, textures and programs it meets. draw uploads the list's loose vertices, then passes
 * the items to draw_item, which looks up or builds what each one needs. Meshes and textures are
 * cached by address with a weak owner, uploaded again when they report a change, and freed at the
 * end of a draw once their owner is gone. The bound program and colour mask are remembered to skip
 * repeated calls, so code that changes either must update the record. The GL context must be
 * current throughout.
 */
#include "platform/sdl_gl/gl_device.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
// Makes glext.h declare the newer GL functions as prototypes, so it has to stand before the
// includes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/log.h"
#include "platform/sdl_gl/gl_shaders.h"

namespace eng {

namespace {

// WebGL 2 is OpenGL ES 3.0: the same shaders under another version line. It has no texture
// swizzle and filters half floats only, so alpha-only data uses the unsized alpha format and
// float data half floats.
#ifdef __EMSCRIPTEN__
constexpr GlslDialect kDialect = GlslDialect::Es300;
constexpr GLenum kAlphaFormat = GL_ALPHA;
constexpr GLint kAlphaInternal = GL_ALPHA;
constexpr GLint kFloatInternal = GL_RGBA16F;
// OpenGL ES has only the float form of this call; the wrapper lets draw use one name on both
// platforms.
void glClearDepth(double d) {
    glClearDepthf(static_cast<float>(d));
}
#else
constexpr GlslDialect kDialect = GlslDialect::Desktop330;
constexpr GLenum kAlphaFormat = GL_RED;
constexpr GLint kAlphaInternal = GL_R8;
constexpr GLint kFloatInternal = GL_RGBA32F;
#endif

// Returns the shader's name, or 0 with the compiler's message in `log`, cut to 1023 characters. A
// failed shader is deleted here, so the caller owns only non-zero results. Success leaves `log`
// alone, so a vertex shader's message survives a fragment shader that compiles.
unsigned compile(GLenum kind, const std::string& source, std::string& log) {
    unsigned s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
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

// Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER,
// so both must be bound before the call. With 4-byte floats the stride is 48 bytes and the offsets
// are 0, 12, 24 and 40. Locations 0 to 3 must agree with the vertex shader's inputs.
void describe_layout() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(10 * sizeof(float)));
}

GLenum depth_function(CompareFunction compare) {
    switch (compare) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunction::Always:
            return GL_ALWAYS;
        case CompareFunction::LessEqual:
            // Shares the final return, which also catches a value outside the enum.
            break;
    }
    return GL_LEQUAL;
}

void set_color(int location, Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// draw copies list.vertices byte for byte and reads them through describe_layout. The check covers
// the size but not the member order, which has to stay position, normal, colour, uv.
static_assert(sizeof(Vertex) == kFloatsPerVertex * sizeof(float), "Vertex is uploaded as it is");

// Needs a current GL context. An early return destroys the half-built device, whose destructor
// skips names that are still 0.
Result<std::unique_ptr<GlDevice>> GlDevice::create(const ShadingLibrary& shadings) {
    std::unique_ptr<GlDevice> d(new GlDevice(shadings));
    // The common program is built at once, so a context that cannot run the shaders fails here.
    if (!d->program(Shading::Lit, false))
        return Error{{}, {}, "could not build the GL shader programs"};
    glGenVertexArrays(1, &d->stream_vao_);
    glGenBuffers(1, &d->stream_vbo_);
    glBindVertexArray(d->stream_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, d->stream_vbo_);
    // The vertex array remembers the buffer's name, not its storage, so draw can reallocate the
    // store every frame without describing it again.
    describe_layout();
    glBindVertexArray(0);
    // The system label and bug reports name the device.
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString returns null when the query fails, and a std::string must not be built from
        // null.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    d->description_ = "OpenGL " + text(GL_VERSION) + " / " + text(GL_RENDERER);
    return d;
}

// Deletes GL objects directly, so the context must still be current when the device is destroyed.
GlDevice::~GlDevice() {
    for (auto& [key, e] : meshes_) release(e);
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    if (stream_vbo_) glDeleteBuffers(1, &stream_vbo_);
    if (stream_vao_) glDeleteVertexArrays(1, &stream_vao_);
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

// Programs sit in pairs, plain then textured: shading value 3 uses slots 6 and 7. Each is built on
// first use, and a failure is remembered, so it is logged once and later calls return null at
// once. The result points into programs_, which a later call may grow and move, so use it before
// asking for another.
GlDevice::Program* GlDevice::program(Shading shading, bool textured) {
    const std::size_t i = static_cast<std::size_t>(shading) * 2 + (textured ? 1 : 0);
    if (i >= programs_.size()) {
        programs_.resize(i + 1);
        program_failed_.resize(i + 1, false);
    }
    if (program_failed_[i]) return nullptr;
    Program& p = programs_[i];
    if (p.id) return &p;
    // The engine's own model wins; the registered ones are searched only when the engine has none
    // for this value.
    const ShadingModel* model = engine_shading_model(shading);
    if (!model) model = shadings_->find(shading);
    if (!model) {
        log::error("GL device: no shading model " +
                   std::to_string(static_cast<std::size_t>(shading)) + " was registered");
        program_failed_[i] = true;
        return nullptr;
    }
    std::string log;
    unsigned vs = compile(GL_VERTEX_SHADER, vertex_shader_source(kDialect), log);
    unsigned fs =
        compile(GL_FRAGMENT_SHADER, fragment_shader_source(kDialect, *model, textured), log);
    if (!vs || !fs) {
        // One of the two stages may have compiled; no program holds it yet, so it has to be
        // deleted here.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        log::error("GL shader " + model->name + ": " + log);
        program_failed_[i] = true;
        return nullptr;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // A shader attached to a program is only marked for deletion and goes when the program does,
    // so the names need not be kept.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p.id);
        // Back to no id, so that neither the lookup above nor the destructor takes the deleted
        // name for a live program.
        p = Program{};
        program_failed_[i] = true;
        log::error("GL program " + model->name + " did not link");
        return nullptr;
    }
    const unsigned id = p.id;
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    // A uniform the linked program does not use gets location -1, which the glUniform calls
    // ignore, so a model need not use them all.
    p.mvp = at("u_mvp");
    p.model = at("u_model");
    p.tint = at("u_tint");
    p.light_dir = at("u_light_dir");
    p.light_color = at("u_light_color");
    p.sky = at("u_sky");
    p.ground = at("u_ground");
    p.eye = at("u_eye");
    // glUniform writes to the program in use, so it is bound before the sampler units are set. The
    // units stay with the program and are not set again for each draw.
    glUseProgram(p.id);
    glUniform1i(at("u_tex"), 0);
    // Unit 0 belongs to the main texture. The model's own textures take the following units in
    // input order and other kinds take none: texture, float, texture gives units 1 and 2.
    int unit = 1;
    for (const ShadingInput& in : model->inputs) {
        // Keeps a pointer into the model's input list, so the model and that list must stay in
        // place for as long as the program is cached.
        BoundInput b{&in, at(in.uniform.c_str())};
        if (in.kind == ShadingInput::Kind::Texture) {
            b.unit = unit++;
            b.set_location = at((in.uniform + "_set").c_str());
            glUniform1i(b.location, b.unit);
        }
        p.inputs.push_back(b);
    }
    // The glUseProgram above changed the binding; without this record draw_item could skip a bind
    // it needs.
    current_program_ = p.id;
    return &p;
}

void GlDevice::draw(const DrawList& list) {
    // Kept for read_back, which takes its image size from the last list drawn.
    viewport_ = list.viewport;
    stats_.draw_calls = 0;
    ++stats_.frames;
    glViewport(0, 0, static_cast<GLsizei>(list.viewport.x), static_cast<GLsizei>(list.viewport.y));
    const Color c = list.clear_color;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClearDepth(1.0);
    // glClear obeys the depth and colour masks, so both are opened first; a closed one would keep
    // the old contents.
    glDepthMask(GL_TRUE);
    set_color_mask(kAllChannels);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    // Colour is weighted by source alpha, but alpha itself adds up as coverage: 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!list.vertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, stream_vbo_);
        const std::size_t bytes = list.vertices.size() * sizeof(Vertex);
        // Doubling leaves room to grow: 3000 bytes against a capacity of 2000 make it 6000, so
        // slightly longer lists later keep the same size.
        if (bytes > stream_capacity_) stream_capacity_ = bytes * 2;
        // A fresh store every frame: the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_capacity_), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());
    }
    const Mat4 world_vp = list.view_projection();
    // Overlay positions are pixels from the bottom left corner: in a viewport 1280 wide, x 640
    // lands in the middle.
    const Mat4 screen_vp = glm::ortho(0.0f, list.viewport.x, 0.0f, list.viewport.y, -1.0f, 1.0f);
    for (const DrawItem& item : list.items) {
        // Without a camera only the overlay is drawn.
        if (item.queue != DrawQueue::Overlay && !list.has_camera) continue;
        draw_item(list, item, item.queue == DrawQueue::Overlay ? screen_vp : world_vp);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    set_color_mask(kAllChannels);
    release_gone();
}

// Draws one item, or skips it silently when its material, program or geometry is missing. It
// relies on draw having set the viewport and blend factors and filled the stream buffer.
void GlDevice::draw_item(const DrawList& list, const DrawItem& item, const Mat4& vp) {
    if (!item.material) return;
    const Material& m = *item.material;
    // The item's own texture overrides the material's main one; having either selects the textured
    // variant of the program.
    const TexturePtr tex = item.texture ? item.texture : m.get_texture(material_property::kMainTex);
    Program* p = program(m.shading, tex != nullptr);
    if (!p) return;
    MeshEntry* mesh = nullptr;
    if (item.mesh) {
        if (item.mesh->vertices.empty()) return;
        mesh = &mesh_entry(item.mesh);
        // Zero when the mesh has no whole triangle or when mesh_entry found an index out of range.
        if (mesh->index_count == 0) return;
    } else if (item.count == 0 || item.first + item.count > list.vertices.size()) {
        // A range past the streamed vertices would make GL read beyond them: first 90 with count
        // 12 needs 102 vertices.
        return;
    }
    if (current_program_ != p->id) {
        glUseProgram(p->id);
        current_program_ = p->id;
    }
    const bool overlay = item.queue == DrawQueue::Overlay;
    const bool blended = overlay || item.queue == DrawQueue::Transparent;
    if (blended)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    const CompareFunction compare = depth_test(item);
    if (compare == CompareFunction::Always) {
        // With the test disabled GL writes no depth either, whatever glDepthMask says, so even an
        // opaque item leaves the depth buffer as it was.
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(depth_function(compare));
    }
    // Blended items write no depth, so they cannot make the depth test reject something drawn
    // after them.
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
    set_color_mask(m.get_int(material_property::kColorMask, kAllChannels));

    const Mat4 mvp = vp * item.model;
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(item.model));
    Color tint = m.get_color(material_property::kTint, Color::white());
    const Color extra = m.get_color(material_property::kColor, Color::white());
    // The two colours multiply, and an unset one counts as white: red 0.5 in both gives 0.25, in
    // one alone 0.5.
    tint = {tint.r * extra.r, tint.g * extra.g, tint.b * extra.b, tint.a * extra.a};
    set_color(p->tint, tint);
    bind_inputs(*p, m);
    glUniform3f(p->light_dir, list.light_direction.x, list.light_direction.y,
                list.light_direction.z);
    glUniform3f(p->light_color, list.light_color.r, list.light_color.g, list.light_color.b);
    glUniform3f(p->sky, list.sky_ambient.r, list.sky_ambient.g, list.sky_ambient.b);
    glUniform3f(p->ground, list.ground_ambient.r, list.ground_ambient.g, list.ground_ambient.b);
    glUniform3f(p->eye, list.eye.x, list.eye.y, list.eye.z);
    if (tex) {
        // The unit is chosen before texture_id runs, because an upload binds the texture to the
        // active unit and would otherwise displace one of the model's inputs.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_id(tex));
    }
    // bind_inputs may have left another unit active; this restores unit 0 for an item without a
    // main texture too.
    glActiveTexture(GL_TEXTURE0);
    if (mesh) {
        // An upload leaves vertex array 0 bound, so the mesh's own is bound here. It brings the
        // index buffer with it.
        glBindVertexArray(mesh->vao);
        glDrawElements(GL_TRIANGLES, mesh->index_count, GL_UNSIGNED_INT, nullptr);
    } else {
        glBindVertexArray(stream_vao_);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(item.first),
                     static_cast<GLsizei>(item.count));
    }
    ++stats_.draw_calls;
}

// Bits 1, 2, 4 and 8 let red, green, blue and alpha through, so 7 writes colour and keeps the
// stored alpha. color_mask_ has to mirror GL's state: a glColorMask call elsewhere would make the
// early return skip a needed change.
void GlDevice::set_color_mask(int mask) {
    mask &= kAllChannels;
    if (mask == color_mask_) return;
    color_mask_ = mask;
    glColorMask((mask & 1) ? GL_TRUE : GL_FALSE, (mask & 2) ? GL_TRUE : GL_FALSE,
                (mask & 4) ? GL_TRUE : GL_FALSE, (mask & 8) ? GL_TRUE : GL_FALSE);
}

// Writes the material's values into the program in use, so `p` must already be bound. The inputs
// are written for every draw because uniforms keep the values of the last material that used the
// program.
void GlDevice::bind_inputs(const Program& p, const Material& m) {
    for (const BoundInput& b : p.inputs) {
        const ShadingInput& in = *b.input;
        switch (in.kind) {
            case ShadingInput::Kind::Float:
                glUniform1f(b.location, m.get_float(in.property, in.fallback));
                break;
            case ShadingInput::Kind::Flag:
                // A property that is present becomes 0 or 1 whatever its number, so 5 gives 1. The
                // fallback serves only an absent one and is passed on unchanged.
                glUniform1f(b.location, m.has_property(in.property)
                                            ? (m.get_int(in.property, 0) != 0 ? 1.0f : 0.0f)
                                            : in.fallback);
                break;
            case ShadingInput::Kind::Vec2: {
                const Vec4 v = m.get_vector(in.property, Vec4(0.0f));
                glUniform2f(b.location, v.x, v.y);
                break;
            }
            case ShadingInput::Kind::Texture: {
                const TexturePtr t = m.get_texture(in.property);
                // A missing texture is reported through this flag alone; whatever was bound to the
                // unit before stays there.
                glUniform1f(b.set_location, t ? 1.0f : 0.0f);
                if (t) {
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(b.unit));
                    glBindTexture(GL_TEXTURE_2D, texture_id(t));
                }
                break;
            }
        }
    }
}

// Clearing the entry also clears its names, so a second release does nothing and mesh_entry knows
// to create new objects.
void GlDevice::release(MeshEntry& e) {
    if (e.ebo) glDeleteBuffers(1, &e.ebo);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    e = MeshEntry{};
}

GlDevice::MeshEntry& GlDevice::mesh_entry(const MeshPtr& mesh) {
    MeshEntry& e = meshes_[mesh.get()];
    // The key is an address, which a new mesh can take over once the old one is freed. The weak
    // owner tells them apart, and the old buffers are dropped instead of being drawn for the
    // newcomer.
    if (e.owner.lock() != mesh) {
        release(e);
        e.owner = mesh;
    }
    // Changes are noticed by version alone: a mesh edited without a new version keeps drawing its
    // old contents.
    if (e.vao && e.version == mesh->version()) return e;
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        describe_layout();
        // The vertex array records this binding, so binding the array is enough to reach the index
        // buffer later. The GL_ARRAY_BUFFER binding is not recorded, which is why the other branch
        // repeats it before uploading.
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
        // Attribute lists may be shorter than the positions; the gaps get a zero normal, white and
        // uv 0, 0, so each vertex still fills its 12 floats.
        const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0.0f);
        const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0.0f);
        const float f[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z,
                                           c.r, c.g, c.b, c.a,  uv.x, uv.y};
        std::memcpy(v, f, sizeof f);
    }
    const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_scratch_.size() * sizeof(float)),
                 vertex_scratch_.data(), usage);
    // Indices past the vertex list would read outside the buffer: a mesh that has them is
    // drawn without its triangles rather than with garbage.
    bool valid = true;
    for (std::uint32_t idx : m.triangles) valid = valid && idx < n;
    // Cut to whole triangles: 7 indices keep 6.
    const std::size_t count = valid ? m.triangles.size() - m.triangles.size() % 3 : 0;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(std::uint32_t)),
                 m.triangles.data(), usage);
    // Unbound so that a later index buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    e.index_count = static_cast<int>(count);
    e.version = m.version();
    ++stats_.mesh_uploads;
    return e;
}

// Sends rectangle `r` to the texture bound on the active unit, whose storage must already exist.
// Float pixels are read in place; the other formats are first converted to bytes in scratch_.
void GlDevice::upload_region(const Texture& t, PixelRect r) {
    // GL's default of 4 expects padded rows: an alpha row of 5 bytes would be read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    switch (t.format()) {
        case TextureFormat::RgbaFloat: {
            // The region may be narrower than the texture, so GL has to step a full texture row
            // each time. In a texture 100 wide, a region at x 5, y 2 starts at pixel 205.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
            const Color* first = t.pixels().data() + (static_cast<std::size_t>(r.y) *
                                                          static_cast<std::size_t>(t.width()) +
                                                      static_cast<std::size_t>(r.x));
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_FLOAT,
                            first);
            // 0 means rows as wide as the region, which the uploads from scratch_ rely on.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            break;
        }
        case TextureFormat::Rgba8:
            t.quantise(r, scratch_);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, scratch_.data());
            break;
        case TextureFormat::Alpha8:
            t.quantise(r, scratch_);
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, kAlphaFormat,
                            GL_UNSIGNED_BYTE, scratch_.data());
            break;
    }
    ++stats_.texture_uploads;
}

// Returns the GL name, first sending the whole image for a new owner or size, or just the pending
// region otherwise. It binds the texture only when it uploads, so callers bind the result
// themselves.
unsigned GlDevice::texture_id(const TexturePtr& texture) {
    TextureEntry& e = textures_[texture.get()];
    Texture& t = *texture;
    const bool fresh =
        e.owner.lock() != texture || !e.id || e.width != t.width() || e.height != t.height();
    if (fresh) {
        // A name left by an earlier owner or size is reused, since glTexImage2D below replaces its
        // storage.
        if (!e.id) glGenTextures(1, &e.id);
        e.owner = texture;
        e.width = t.width();
        e.height = t.height();
        glBindTexture(GL_TEXTURE_2D, e.id);
        // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps; left at
        // that, the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLint internal = GL_RGBA8;
        GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
        if (t.format() == TextureFormat::RgbaFloat) {
            internal = kFloatInternal;
            type = GL_FLOAT;
        } else if (t.format() == TextureFormat::Alpha8) {
            // Alpha-only data lives in red; the swizzle shows it as alpha over black.
            internal = kAlphaInternal;
            format = kAlphaFormat;
#ifndef __EMSCRIPTEN__
            const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
        }
        // Null data only reserves the storage; upload_region fills it, so the conversion for each
        // format stays in one place.
        glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, type, nullptr);
        if (t.width() > 0 && t.height() > 0) upload_region(t, {0, 0, t.width(), t.height()});
        // The whole image has just been sent, so the pending region is taken and dropped;
        // otherwise the next call would send it again.
        t.take_upload();
        return e.id;
    }
    if (t.upload_pending()) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        upload_region(t, t.take_upload());
    }
    return e.id;
}

// Frees the GPU copies of meshes and textures that no longer exist. It runs at the end of draw, so
// the objects themselves can die at any time without touching GL.
void GlDevice::release_gone() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            // erase returns the following entry, so the iterator is stepped only when the entry
            // stays.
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

// Blocks until the commands issued so far have completed.
void GlDevice::finish() {
    glFinish();
}

// Reads the back buffer, so call it after draw and before the buffers are swapped, which leaves
// its contents undefined. GL delivers the bottom row first and the copy turns that round: at
// height 4, image row 0 comes from row 3.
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
