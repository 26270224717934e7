// Inside the renderer: GPU caches, programs and the quad batcher, shared by the scene pass
// (scene_pass.cpp), the UI and overlay passes (ui_pass.cpp) and the frame (renderer.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/graphic.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/renderer.h"

namespace pitlane::gl {

using namespace glapi;

namespace detail {

inline constexpr int kSweepEveryFrames = 120;

struct MeshVertex {
    float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
};

struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};

inline bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

inline bool unlit_shader(std::string_view shader) {
    return shader.starts_with("Unlit") || shader.starts_with("UI") ||
           shader.starts_with("Sprites") || contains(shader, "Particles") ||
           contains(shader, "Skybox");
}

inline bool blended(const Material& m) {
    return m.render_queue >= 3000 || contains(m.shader, "Transparent") ||
           contains(m.shader, "Fade") || m.get_float("_Mode") >= 2;
}

inline Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

inline Color scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Procedural images for the texture names the game uses without shipping files.
std::vector<uint8_t> named_pixels(std::string_view name, int& size);

struct Cached {
    std::weak_ptr<void> owner;
    uint64_t version = 0;
    uint64_t used = 0;
};

}  // namespace detail

using namespace detail;

struct Renderer::Impl {
    // Programs and their uniform locations.
    GLuint mesh_program = 0, quad_program = 0, sky_program = 0;
    struct {
        GLint model, view_proj, normal_matrix, tex_st, texture, color, rim_color, rim_power, gloss,
            lit, light_dir, light_color, amb_sky, amb_eq, amb_ground, camera_pos, camera_forward,
            fog_mode, fog_params, fog_color, two_sided, textured;
    } mu{};
    struct {
        GLint mvp, texture, coverage;
    } qu{};
    struct {
        GLint inverse_view_proj, top, horizon, ground;
    } su{};

    GLuint empty_vao = 0;
    GLuint quad_vao = 0, quad_vbo = 0;
    size_t quad_capacity = 0;

    // The frame.
    GLuint frame_fbo = 0, frame_color = 0, frame_depth = 0;
    int frame_w = 0, frame_h = 0;

    GLuint white = 0;
    uint64_t frame_number = 0;

    struct GpuMesh : Cached {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool has_alpha = false;
        float radius = 0;  // of the bounds, around the mesh's own origin
    };
    std::map<const Mesh*, GpuMesh> meshes;

    struct GpuTexture : Cached {
        GLuint id = 0;
        int w = 0, h = 0;
        GLuint fbo = 0, depth = 0;  // render textures only
    };
    std::map<const Texture*, GpuTexture> textures;
    std::map<std::string, GLuint, std::less<>> named;
    std::set<std::string, std::less<>> unknown_names;
    std::map<uint64_t, std::pair<GLuint, uint64_t>> atlas_textures;  // atlas id -> texture, use

    std::vector<QuadVertex> quads;  // the batch being built
    GLuint batch_texture = 0;
    bool batch_coverage = false;
    Mat4 batch_mvp{1};
    FrameStats* stats = nullptr;

    // ---- resources ----

    GLuint make_texture(int w, int h, GLenum internal, GLenum format, const void* data, bool linear,
                        bool repeat) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format,
                     GL_UNSIGNED_BYTE, data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        return t;
    }

    void set_filtering(const Texture& tex, bool has_mips) {
        const bool point = tex.filter == FilterMode::Point;
        GLint min = point ? GL_NEAREST : GL_LINEAR;
        if (has_mips) min = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = tex.wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    GLuint named_texture(std::string_view name) {
        if (name.empty()) return white;
        if (auto it = named.find(name); it != named.end()) return it->second;
        static constexpr std::string_view kKnown[] = {"Particle", "Knob", "Circle", "Checker",
                                                      "Asphalt",  "Road", "Grass",  "Noise"};
        bool known = false;
        for (std::string_view k : kKnown) known = known || contains(name, k);
        GLuint t = white;
        if (known) {
            int size = 0;
            const std::vector<uint8_t> px = named_pixels(name, size);
            t = make_texture(size, size, GL_RGBA8, GL_RGBA, px.data(), true, true);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else if (unknown_names.insert(std::string(name)).second) {
            // White keeps the material's colour, which is what an untextured look needs.
            log_info("Renderer: no image named \"" + std::string(name) + "\"; drawn plain");
        }
        named.emplace(std::string(name), t);
        return t;
    }

    GpuTexture& texture_entry(const std::shared_ptr<Texture>& tex) {
        GpuTexture& e = textures[tex.get()];
        if (e.owner.lock() != tex) {
            release_texture(e);
            e = GpuTexture{};
            e.owner = tex;
            e.version = 0;
        }
        e.used = frame_number;
        return e;
    }

    void release_texture(GpuTexture& e) {
        if (e.id) glDeleteTextures(1, &e.id);
        if (e.fbo) glDeleteFramebuffers(1, &e.fbo);
        if (e.depth) glDeleteRenderbuffers(1, &e.depth);
        e.id = e.fbo = e.depth = 0;
    }

    GLuint texture_of(const std::shared_ptr<Texture>& tex) {
        if (!tex) return white;
        GpuTexture& e = texture_entry(tex);
        if (dynamic_cast<RenderTexture*>(tex.get())) {
            ensure_render_target(e, static_cast<RenderTexture&>(*tex));
            return e.id;
        }
        if (tex->pixels().empty()) return named_texture(tex->name);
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
        e.id =
            make_texture(tex->width, tex->height, internal, fmt, tex->pixels().data(), true, true);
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

    void ensure_render_target(GpuTexture& e, const RenderTexture& rt) {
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
        if (rt.depth_bits > 0) {
            glGenRenderbuffers(1, &e.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      e.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log_error("Renderer: a render texture of " + std::to_string(w) + "x" +
                      std::to_string(h) + " cannot be drawn into");
        }
    }

    void ensure_frame(int w, int h) {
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
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &frame_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  frame_depth);
    }

    GpuMesh& mesh_entry(const std::shared_ptr<Mesh>& mesh) {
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
        for (size_t i = 0; i < p.size(); ++i) {
            e.radius = std::max(e.radius, glm::length(p[i]));
            const Vec3 nn = i < n.size() ? n[i] : Vec3{0, 1, 0};
            const Vec2 tt = i < uv.size() ? uv[i] : Vec2{0, 0};
            const Color cc = i < c.size() ? c[i] : Color::white();
            e.has_alpha = e.has_alpha || cc.a < 0.999f;
            verts[i] = {p[i].x, p[i].y, p[i].z, nn.x, nn.y, nn.z,
                        tt.x,   tt.y,   cc.r,   cc.g, cc.b, cc.a};
        }
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                     verts.data(), GL_STATIC_DRAW);
        const auto& idx = mesh->indices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        e.count = static_cast<GLsizei>(idx.size());
        e.version = mesh->version();
        return e;
    }

    void release_mesh(GpuMesh& e) {
        if (e.vao) glDeleteVertexArrays(1, &e.vao);
        if (e.vbo) glDeleteBuffers(1, &e.vbo);
        if (e.ibo) glDeleteBuffers(1, &e.ibo);
        e.vao = e.vbo = e.ibo = 0;
    }

    GLuint atlas_texture(const GlyphAtlas& atlas) {
        auto it = atlas_textures.find(atlas.id);
        if (it == atlas_textures.end()) {
            const GLuint t = make_texture(atlas.width, atlas.height, GL_R8, GL_RED,
                                          atlas.pixels.data(), true, false);
            it = atlas_textures.emplace(atlas.id, std::make_pair(t, frame_number)).first;
        }
        it->second.second = frame_number;
        return it->second.first;
    }

    // Frees what nothing has used for a while (meshes and textures of unloaded scenes).
    void sweep() {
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
            if (frame_number - it->second.second > 600) {
                glDeleteTextures(1, &it->second.first);
                it = atlas_textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- quad batches (UI, text, particles, world texts) ----

    void begin_quads(const Mat4& mvp) {
        flush();
        batch_mvp = mvp;
    }

    void use_texture(GLuint tex, bool coverage) {
        if (tex == batch_texture && coverage == batch_coverage) return;
        flush();
        batch_texture = tex;
        batch_coverage = coverage;
    }

    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ta, Vec2 tb, Vec2 tc,
              Vec2 td, const Color& col) {
        quad4(a, b, c, d, ta, tb, tc, td, col, col, col, col);
    }

    void quad4(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ta, Vec2 tb,
               Vec2 tc, Vec2 td, const Color& ca, const Color& cb, const Color& cc,
               const Color& cd) {
        auto v = [](const Vec3& p, Vec2 t, const Color& k) {
            return QuadVertex{p.x, p.y, p.z, t.x, t.y, k.r, k.g, k.b, k.a};
        };
        quads.insert(quads.end(), {v(a, ta, ca), v(b, tb, cb), v(c, tc, cc), v(a, ta, ca),
                                   v(c, tc, cc), v(d, td, cd)});
    }

    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, Vec2 ta, Vec2 tb, Vec2 tc,
                  const Color& k) {
        quads.push_back({a.x, a.y, a.z, ta.x, ta.y, k.r, k.g, k.b, k.a});
        quads.push_back({b.x, b.y, b.z, tb.x, tb.y, k.r, k.g, k.b, k.a});
        quads.push_back({c.x, c.y, c.z, tc.x, tc.y, k.r, k.g, k.b, k.a});
    }

    void flush() {
        if (quads.empty()) return;
        glUseProgram(quad_program);
        glUniformMatrix4fv(qu.mvp, 1, GL_FALSE, glm::value_ptr(batch_mvp));
        glUniform1i(qu.coverage, batch_coverage ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batch_texture ? batch_texture : white);
        glBindVertexArray(quad_vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
        const size_t bytes = quads.size() * sizeof(QuadVertex);
        if (bytes > quad_capacity) {
            quad_capacity = std::max(bytes, quad_capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_capacity), nullptr,
                         GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so the driver need not wait for the last draw.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_capacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
        ++stats->draw_calls;
        stats->triangles += static_cast<int>(quads.size() / 3);
        quads.clear();
    }
};

// Appends the quads of a UI graphic (image or text) in canvas units to the current batch.
// `px_per_unit` is how many frame pixels one canvas unit covers (atlas size, pixel snapping).
void emit_graphic(Renderer::Impl& m, FontLibrary& fonts, Graphic& g, float px_per_unit,
                  const Color& tint, bool snap);

}  // namespace pitlane::gl
