// The renderer's GPU caches: textures (pixels, names, render targets), meshes, glyph atlases and
// the frame buffer, and the sweep that frees what scenes left behind.
#include "platform/gl/renderer_impl.h"

#include <algorithm>
#include <cstddef>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/text.h"

namespace pitlane::gl {

using namespace glapi;
using namespace detail;

namespace detail {

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Matching is case-sensitive and by text alone. "Mobile/Particles/Additive" counts through the
// search, although it starts with none of the three prefixes, and any name holding "Skybox" is
// unlit too.
bool unlit_shader(std::string_view shader) {
    return shader.starts_with("Unlit") || shader.starts_with("UI") ||
           shader.starts_with("Sprites") || contains(shader, "Particles") ||
           contains(shader, "Skybox");
}

// Any one of the four tests is enough: a material with queue 2000 and shader "Standard" still
// blends once its "_Mode" is 2. Vertex alpha is not looked at here; mesh_entry records that per
// mesh as has_alpha.
bool blended(const Material& m) {
    return m.render_queue >= 3000 || contains(m.shader, "Transparent") ||
           contains(m.shader, "Fade") || m.get_float("_Mode") >= 2;
}

Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Alpha is kept, so dimming or brightening a colour does not change how see-through it is. Nothing
// is clamped: a channel of 0.8 with k = 2 gives 1.6.
Color scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace detail

// The answer is cached by the object's concrete type, so the chain of dynamic_casts runs once per
// class and not once per component. A class derived from one of the listed types gets that type's
// kind; if it could match several, the first in the chain wins.
ComponentKind Renderer::Impl::kind_of(const Component& c) {
    const std::type_index type(typeid(c));
    if (auto it = component_kinds.find(type); it != component_kinds.end()) return it->second;
    const Component* p = &c;
    const ComponentKind kind = dynamic_cast<const MeshRenderer*>(p) ? ComponentKind::MeshRenderer
                               : dynamic_cast<const ParticleSystem*>(p)
                                   ? ComponentKind::ParticleSystem
                               : dynamic_cast<const WorldText*>(p) ? ComponentKind::WorldText
                               : dynamic_cast<const Projector*>(p) ? ComponentKind::Projector
                               : dynamic_cast<const Camera*>(p)    ? ComponentKind::Camera
                               : dynamic_cast<const Light*>(p)     ? ComponentKind::Light
                                                                   : ComponentKind::Other;
    component_kinds.emplace(type, kind);
    return kind;
}

// Sorts the engine's components into one list per kind and keeps the lists until
// components_generation() changes. The returned reference is to shared storage that the next
// rebuild refills, and the raw pointers in it do not keep the components alive. Enabled state is
// not tested here, so callers have to do that themselves.
const Renderer::Impl::Renderables& Renderer::Impl::renderables_of(const Engine& engine) {
    Renderables& r = renderables;
    if (r.generation == engine.components_generation()) return r;
    r.generation = engine.components_generation();
    r.renderers.clear();
    r.particles.clear();
    r.world_texts.clear();
    r.projectors.clear();
    r.cameras.clear();
    r.lights.clear();
    for (Component* c : engine.all_components()) {
        // Empty slots in the component list must be skipped before kind_of, which takes the
        // object's typeid.
        if (!c) continue;
        switch (kind_of(*c)) {
            case ComponentKind::MeshRenderer:
                // The static_casts in this switch are valid because kind_of has already proved the
                // type with a dynamic_cast.
                r.renderers.push_back(static_cast<MeshRenderer*>(c));
                break;
            case ComponentKind::ParticleSystem:
                r.particles.push_back(static_cast<ParticleSystem*>(c));
                break;
            case ComponentKind::WorldText:
                r.world_texts.push_back(static_cast<WorldText*>(c));
                break;
            case ComponentKind::Projector:
                r.projectors.push_back(static_cast<Projector*>(c));
                break;
            case ComponentKind::Camera:
                r.cameras.push_back(static_cast<Camera*>(c));
                break;
            case ComponentKind::Light:
                r.lights.push_back(static_cast<Light*>(c));
                break;
            case ComponentKind::Other:
                break;
        }
    }
    return r;
}

// Creates a one-level texture and leaves it bound to GL_TEXTURE_2D on the active unit; callers
// rely on that to build mipmaps or set parameters straight afterwards. Null data reserves storage
// with undefined contents, as the render targets need.
GLuint Renderer::Impl::make_texture(int w, int h, GLenum internal, GLenum format, const void* data,
                                    bool linear, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. An RGB image 3 pixels wide has 9 bytes a row, while GL's default
    // alignment of 4 would step 12 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                 data);
    // The filter has to be set even for plain textures: GL's default minifying filter expects
    // mipmaps, and without them the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return t;
}

// Works on whatever texture is bound, so it must follow make_texture before anything else is
// bound. has_mips may be true only if the mip levels exist or are generated, since a mipmap filter
// on a one-level texture makes it incomplete.
void Renderer::Impl::set_filtering(const Texture& tex, bool has_mips) {
    const bool point = tex.filter == FilterMode::Point;
    GLint min = point ? GL_NEAREST : GL_LINEAR;
    // Trilinear blends two mip levels: twice the texture reads of bilinear on a software
    // rasteriser, so it is only for textures that ask for it.
    if (has_mips) {
        min = point                                 ? GL_NEAREST_MIPMAP_NEAREST
              : tex.filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                    : GL_LINEAR_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = tex.wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Finds a built-in image by name, drawing it on first use. A name needs only to contain one of the
// known words, so "WetRoad2" matches "Road". Results are kept under the full name, including the
// plain white given to unknown names, so each name is resolved once.
GLuint Renderer::Impl::named_texture(std::string_view name) {
    if (name.empty()) return white;
    if (auto it = named.find(name); it != named.end()) return it->second;
    static constexpr std::string_view kKnown[] = {"Particle", "Knob", "Circle", "Checker",
                                                  "Asphalt",  "Road", "Grass",  "Noise"};
    bool known = false;
    for (std::string_view k : kKnown) known = known || contains(name, k);
    // Unknown names all share the one white texture, so an entry of this cache does not own its
    // handle and must not be deleted as if it did.
    GLuint t = white;
    if (known) {
        int size = 0;
        const std::vector<uint8_t> px = named_pixels(name, size);
        t = make_texture(size, size, GL_RGBA8, GL_RGBA, px.data(), true, true);
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per pixel: these are fine noise, where blending two levels shows
        // nothing and costs a software rasteriser twice the texture reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else if (unknown_names.insert(std::string(name)).second) {
        // White keeps the material's colour, which is what an untextured look needs.
        log_info("Renderer: no image named \"" + std::string(name) + "\"; drawn plain");
    }
    named.emplace(std::string(name), t);
    return t;
}

// Finds or starts the cache entry for a texture and marks it as used this frame, which keeps sweep
// from freeing it. The pointer must not be null.
Renderer::Impl::GpuTexture& Renderer::Impl::texture_entry(const std::shared_ptr<Texture>& tex) {
    GpuTexture& e = textures[tex.get()];
    // The key is a bare address, which a new texture can get after an old one has died. The weak
    // owner tells them apart: if it no longer locks to this very texture, the old GL objects are
    // released before the entry is reset, as overwriting it first would lose their names.
    if (e.owner.lock() != tex) {
        release_texture(e);
        e = GpuTexture{};
        e.owner = tex;
        e.version = 0;
    }
    e.used = frame_number;
    return e;
}

// Deletes whatever the entry holds and zeroes the names, so a second call does nothing. The size
// is left as it was; ensure_render_target also checks fbo, so it still rebuilds.
void Renderer::Impl::release_texture(GpuTexture& e) {
    if (e.id) glDeleteTextures(1, &e.id);
    if (e.fbo) glDeleteFramebuffers(1, &e.fbo);
    if (e.depth) glDeleteRenderbuffers(1, &e.depth);
    e.id = e.fbo = e.depth = 0;
}

// Gives the GL name to sample for a texture, uploading it if needed. The cases run from null
// (white), through render textures and textures without pixels (looked up by name), to pixel data.
// A cached result is returned without being bound, so callers must bind it themselves.
GLuint Renderer::Impl::texture_of(const std::shared_ptr<Texture>& tex) {
    if (!tex) return white;
    GpuTexture& e = texture_entry(tex);
    // This test comes before the one for empty pixels because a render texture's picture lives on
    // the GPU; otherwise one without CPU pixels would be looked up by name.
    if (dynamic_cast<RenderTexture*>(tex.get())) {
        ensure_render_target(e, static_cast<RenderTexture&>(*tex));
        return e.id;
    }
    if (tex->pixels().empty()) return named_texture(tex->name);
    // Both the version and the size must match for the upload to be reused; a change in either
    // replaces the whole texture.
    if (e.id && e.version == tex->version() && e.w == tex->width && e.h == tex->height) {
        return e.id;
    }
    if (e.id) glDeleteTextures(1, &e.id);
    const GLenum fmt = tex->format == TextureFormat::RGB8 ? GL_RGB
                       : tex->format == TextureFormat::R8 ? GL_RED
                                                          : GL_RGBA;
    const GLenum internal = tex->format == TextureFormat::RGB8 ? GL_RGB8
                            : tex->format == TextureFormat::R8 ? GL_R8
                                                               : GL_RGBA8;
    // Linear and repeat are only placeholders here; set_filtering below replaces them with the
    // texture's own settings. pixels() has to hold width × height × channels bytes, because GL
    // reads that many.
    e.id = make_texture(tex->width, tex->height, internal, fmt, tex->pixels().data(), true, true);
    if (tex->format == TextureFormat::R8) {
        // A one-channel image reads as grey, opaque.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    if (tex->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    set_filtering(*tex, tex->mipmaps);
    e.version = tex->version();
    e.w = tex->width;
    e.h = tex->height;
    return e.id;
}

// Makes the entry's colour texture and framebuffer match the render texture's size. A rebuild
// discards the old picture and leaves the new framebuffer bound, while the early return binds
// nothing, so callers must bind their own target after this.
void Renderer::Impl::ensure_render_target(GpuTexture& e, const RenderTexture& rt) {
    // A zero or negative size becomes 1, since a framebuffer attachment without area cannot be
    // complete.
    const int w = std::max(1, rt.width), h = std::max(1, rt.height);
    if (e.fbo && e.w == w && e.h == h) return;
    release_texture(e);
    e.w = w;
    e.h = h;
    e.id = make_texture(w, h, GL_RGBA8, GL_RGBA, nullptr, rt.filter != FilterMode::Point,
                        rt.wrap == WrapMode::Repeat);
    glGenFramebuffers(1, &e.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, e.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.id, 0);
    // Any positive depth_bits gets the same 24-bit depth buffer with stencil; with 0 there is no
    // depth attachment, and so no depth testing while drawing into it.
    if (rt.depth_bits > 0) {
        glGenRenderbuffers(1, &e.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  e.depth);
    }
    // The failed target is kept, so the error is logged once per rebuild and not every frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log_error("Renderer: a render texture of " + std::to_string(w) + "x" + std::to_string(h) +
                  " cannot be drawn into");
    }
}

// Keeps the frame's own colour and depth buffers while the size stays the same, which is what lets
// the last picture be read back. A new size replaces all three objects, and the contents are then
// undefined until drawn.
void Renderer::Impl::ensure_frame(int w, int h) {
    if (frame_fbo && frame_w == w && frame_h == h) return;
    if (frame_fbo) {
        glDeleteFramebuffers(1, &frame_fbo);
        glDeleteTextures(1, &frame_color);
        glDeleteRenderbuffers(1, &frame_depth);
    }
    frame_w = w;
    frame_h = h;
    frame_color = make_texture(w, h, GL_RGBA8, GL_RGBA, nullptr, true, false);
    glGenRenderbuffers(1, &frame_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, frame_depth);
    // Nothing uses stencil; a plain float depth is the cheapest for a software rasteriser to
    // test and write (no stencil bits to keep).
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, w, h);
    glGenFramebuffers(1, &frame_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frame_depth);
}

// Returns the mesh's GPU copy, uploading it again when its version has moved on. The address check
// works as in texture_entry. The vertex array is bound only if an upload took place, so callers
// bind e.vao before drawing.
Renderer::Impl::GpuMesh& Renderer::Impl::mesh_entry(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& e = meshes[mesh.get()];
    if (e.owner.lock() != mesh) {
        release_mesh(e);
        e = GpuMesh{};
        e.owner = mesh;
    }
    e.used = frame_number;
    if (e.vao && e.version == mesh->version()) return e;
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        // The vertex array has to be bound first: it records the attribute layout, the vertex
        // buffer behind each attribute and the index buffer. This is done once, and later versions
        // refill the same buffers.
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, u)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, r)));
    }
    const auto& p = mesh->positions();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uvs();
    const auto& c = mesh->colors();
    std::vector<MeshVertex> verts(p.size());
    e.has_alpha = false;
    e.radius = 0;
    // The box starts at the first vertex, not at zero, which would stretch it to the origin. The
    // radius is measured from the mesh's origin, not the box centre: vertices at x = 3 and x = 5
    // give a box from 3 to 5 and a radius of 5.
    e.lo = p.empty() ? Vec3{0} : p[0];
    e.hi = e.lo;
    for (size_t i = 0; i < p.size(); ++i) {
        e.radius = std::max(e.radius, glm::length(p[i]));
        e.lo = glm::min(e.lo, p[i]);
        e.hi = glm::max(e.hi, p[i]);
        // Shorter attribute lists are filled in per vertex: normal straight up, texture coordinate
        // zero, colour white. White leaves the material's colour unchanged when multiplied.
        const Vec3 nn = i < n.size() ? n[i] : Vec3{0, 1, 0};
        const Vec2 tt = i < uv.size() ? uv[i] : Vec2{0, 0};
        const Color cc = i < c.size() ? c[i] : Color::white();
        e.has_alpha = e.has_alpha || cc.a < 0.999f;
        verts[i] = {p[i].x, p[i].y, p[i].z, nn.x, nn.y, nn.z, tt.x, tt.y, cc.r, cc.g, cc.b, cc.a};
    }
    // Needed before the index buffer is bound below, because that binding belongs to the current
    // vertex array; otherwise another mesh's array would be pointed at these indices.
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                 verts.data(), GL_STATIC_DRAW);
    const auto& idx = mesh->indices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    // Indices are sent as four bytes each, so draws must read them as unsigned 32-bit values.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    e.count = static_cast<GLsizei>(idx.size());
    e.version = mesh->version();
    return e;
}

void Renderer::Impl::release_mesh(GpuMesh& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    e.vao = e.vbo = e.ibo = 0;
}

// Uploads a glyph atlas once per id and afterwards only refreshes its last-used frame. Changed
// pixels under the same id are not sent again. There is no swizzle, so the glyph's coverage is
// read from the red channel.
GLuint Renderer::Impl::atlas_texture(const GlyphAtlas& atlas) {
    auto it = atlas_textures.find(atlas.id);
    if (it == atlas_textures.end()) {
        const GLuint t = make_texture(atlas.width, atlas.height, GL_R8, GL_RED, atlas.pixels.data(),
                                      true, false);
        it = atlas_textures.emplace(atlas.id, std::make_pair(t, frame_number)).first;
    }
    it->second.second = frame_number;
    return it->second.first;
}

// Frees entries whose owner has died or that have gone more than 600 frames without use: one last
// used in frame 100 survives frame 700 and goes in frame 701. Erasing ends any reference got from
// mesh_entry or texture_entry, so none may be held across this call. Meshes and pixel textures are
// uploaded again when next needed; a render target returns without its picture.
void Renderer::Impl::sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired() || frame_number - it->second.used > 600) {
            release_mesh(it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired() || frame_number - it->second.used > 600) {
            release_texture(it->second);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = atlas_textures.begin(); it != atlas_textures.end();) {
        // Atlases have no owner to watch, so age alone decides. The built-in images in named are
        // not swept at all.
        if (frame_number - it->second.second > 600) {
            glDeleteTextures(1, &it->second.first);
            it = atlas_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pitlane::gl
