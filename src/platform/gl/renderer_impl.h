// Inside the renderer: GPU caches, programs and the quad batcher, shared by the scene pass
// (scene_pass.cpp), the UI and overlay passes (ui_pass.cpp) and the frame (renderer.cpp).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/render/render.h"
#include "platform/engine/ui/graphic.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/renderer.h"

namespace pitlane::gl {

namespace detail {

inline constexpr int kSweepEveryFrames = 120;

struct MeshVertex {
    float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
};

struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};

bool contains(std::string_view s, std::string_view part);
bool unlit_shader(std::string_view shader);
bool blended(const Material& m);
Color mul(const Color& a, const Color& b);
Color scaled(const Color& c, float k);
// Procedural images for the texture names the game uses without shipping files.
std::vector<uint8_t> named_pixels(std::string_view name, int& size);

// What the renderer does with a component, by its type.
enum class ComponentKind {
    Other,
    MeshRenderer,
    ParticleSystem,
    WorldText,
    Projector,
    Camera,
    Light
};

struct Cached {
    std::weak_ptr<void> owner;
    uint64_t version = 0;
    uint64_t used = 0;
};

}  // namespace detail

struct Renderer::Impl {
    // Programs and their uniform locations. Meshes have one program per texture use and fog
    // mode: a software rasteriser runs both sides of a branch for every pixel, so the choice
    // is made here instead of in the shader.
    struct MeshUniforms {
        GLint model, view_proj, normal_matrix, tex_st, texture, color, rim_color, rim_power, gloss,
            lit, light_dir, light_color, amb_sky, amb_eq, amb_ground, camera_pos, camera_forward,
            fog_params, fog_color, two_sided;
    };
    struct MeshProgram {
        GLuint id = 0;
        MeshUniforms mu{};
    };
    static constexpr int kFogModes = 4;  // none, linear, exponential, exponential squared
    // Untextured, textured, and textured cut out by the texture's alpha (leaves, fences:
    // drawn with the opaque pieces, so they keep their depth and need no sorting).
    // And a livery: the material's colour paints where the texture's alpha is set.
    MeshProgram mesh_programs[4 * kFogModes];
    static int mesh_variant(bool textured, int fog_mode) {
        return (textured ? kFogModes : 0) + fog_mode;
    }
    static int cutout_variant(int fog_mode) { return 2 * kFogModes + fog_mode; }
    static int painted_variant(int fog_mode) { return 3 * kFogModes + fog_mode; }
    GLuint quad_program = 0, sky_program = 0, projector_program = 0;
    struct {
        GLint mvp, texture, coverage;
    } qu{};
    struct {
        GLint view_proj, top, horizon, ground, sun_dir, sun_color, cloud, sun_pass, sun_basis;
    } su{};
    // The sky's dome of directions and the sun's fan after it (indices from sun_first).
    GLuint sky_vao = 0, sky_vbo = 0, sky_ibo = 0;
    GLsizei sky_count = 0, sun_first = 0, sun_count = 0;
    struct {
        GLint model, view_proj, normal_matrix, projector, projector_dir, two_sided, shadow, falloff,
            has_falloff, color, intensity, texel;
    } pu{};
    GLuint empty_vao = 0;
    GLuint quad_vao = 0, quad_vbo = 0;
    size_t quad_capacity = 0;

    // The frame.
    GLuint frame_fbo = 0, frame_color = 0, frame_depth = 0;
    int frame_w = 0, frame_h = 0;
    GLuint white = 0;
    uint64_t frame_number = 0;
    struct GpuMesh : detail::Cached {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool has_alpha = false;
        float radius = 0;   // of the bounds, around the mesh's own origin
        Vec3 lo{0}, hi{0};  // bounds in the mesh's own space
    };
    std::map<const Mesh*, GpuMesh> meshes;
    struct GpuTexture : detail::Cached {
        GLuint id = 0;
        int w = 0, h = 0;
        GLuint fbo = 0, depth = 0;  // render textures only
    };
    std::map<const Texture*, GpuTexture> textures;
    std::map<std::string, GLuint, std::less<>> named;
    std::set<std::string, std::less<>> unknown_names;
    std::map<uint64_t, std::pair<GLuint, uint64_t>> atlas_textures;  // atlas id -> texture, use

    // Component types seen so far and what they are to the renderer (one cast per type).
    std::unordered_map<std::type_index, detail::ComponentKind> component_kinds;
    detail::ComponentKind kind_of(const Component& c);
    // Every component the renderer draws or reads, by kind and in creation order, picked out of
    // the engine's list when it gains or loses one (a scene has thousands of components, most
    // of them nothing to draw). Each frame then walks only these.
    struct Renderables {
        uint64_t generation = ~0ull;
        std::vector<MeshRenderer*> renderers;
        std::vector<ParticleSystem*> particles;
        std::vector<WorldText*> world_texts;
        std::vector<Projector*> projectors;
        std::vector<Camera*> cameras;
        std::vector<Light*> lights;
    };
    Renderables renderables;
    const Renderables& renderables_of(const Engine& engine);

    std::vector<detail::QuadVertex> quads;  // the batch being built
    GLuint batch_texture = 0;
    bool batch_coverage = false;
    Mat4 batch_mvp{1};
    FrameStats* stats = nullptr;
    // Fragment counting (benchmarks): the counters and whether the driver runs pipeline
    // statistics queries (0 when it does not: samples passed instead).
    GLuint fragment_query = 0, samples_query = 0, draw_query = 0;
    GLenum fragment_target = 0;
    bool count_draws = false;  // each mesh draw counted apart (inside the frame's counts)
    void ensure_queries();
    void begin_count(bool scene);
    // Around one draw while count_draws: its fragments go to the frame's list.
    void begin_draw_count();
    void end_draw_count(const std::string& name);
    void end_count(uint64_t& fragments, uint64_t* samples);

    // ---- resources ----

    GLuint make_texture(int w, int h, GLenum internal, GLenum format, const void* data, bool linear,
                        bool repeat);
    void set_filtering(const Texture& tex, bool has_mips);
    GLuint named_texture(std::string_view name);
    GpuTexture& texture_entry(const std::shared_ptr<Texture>& tex);
    void release_texture(GpuTexture& e);
    GLuint texture_of(const std::shared_ptr<Texture>& tex);
    void ensure_render_target(GpuTexture& e, const RenderTexture& rt);
    void ensure_frame(int w, int h);
    GpuMesh& mesh_entry(const std::shared_ptr<Mesh>& mesh);
    void release_mesh(GpuMesh& e);
    GLuint atlas_texture(const GlyphAtlas& atlas);

    // Frees what nothing has used for a while (meshes and textures of unloaded scenes).
    void sweep();

    // ---- quad batches (UI, text, particles, world texts) ----

    void begin_quads(const Mat4& mvp);
    void use_texture(GLuint tex, bool coverage);
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ta, Vec2 tb, Vec2 tc,
              Vec2 td, const Color& col);
    void quad4(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ta, Vec2 tb,
               Vec2 tc, Vec2 td, const Color& ca, const Color& cb, const Color& cc,
               const Color& cd);
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, Vec2 ta, Vec2 tb, Vec2 tc,
                  const Color& k);
    void flush();
};

// Appends the quads of a UI graphic (image or text) in canvas units to the current batch.
// `px_per_unit` is how many frame pixels one canvas unit covers (atlas size, pixel snapping).
void emit_graphic(Renderer::Impl& m, FontLibrary& fonts, Graphic& g, float px_per_unit,
                  const Color& tint, bool snap);

}  // namespace pitlane::gl
