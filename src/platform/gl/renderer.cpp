/*
 * Sets up the GL programs and shared buffers, renders a frame into the renderer's own framebuffer,
 * and copies or reads that frame afterwards. create loads the GL functions before it touches GL
 * and returns null with a reason if a function or shader fails. render draws the cameras first and
 * the screen UI over them from a single draw list, with optional queries counting the fragments of
 * each part. render_overlay, blit_to and the pixel readers work on the last rendered frame, so
 * they do nothing or return an empty result until there is one. The GL context has to be current
 * throughout, the destructor included.
 */
#include "platform/gl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>

#include "platform/engine/core/driver_pin.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/renderer_impl.h"
#include "platform/gl/shaders.h"

namespace pitlane::gl {

using namespace glapi;
using namespace detail;

namespace {

// Returns 0 on failure, with the driver's log in why, cut to what fits the buffer; the failed
// shader is deleted here, so the caller has nothing to release.
GLuint compile(GLenum type, const char* src, std::string& why) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        why = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs_src, const char* fs_src, std::string& why) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vs_src, why);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fs_src, why);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only flagged by this delete and go away with the program, so neither
    // outcome of the link leaks them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        why = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

namespace detail {

std::vector<uint8_t> named_pixels(std::string_view name, int& size) {
    size = 64;
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    // Clamps to 0..1 and then truncates: 0.55 becomes 140, since 0.55 × 255 = 140.25.
    auto put = [&](int x, int y, float r, float g, float b, float a) {
        uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
        p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
        p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255);
        p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
        p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
    };
    // Mixes the coordinates in unsigned arithmetic, where overflow wraps by definition, and scales
    // the low 16 bits to 0..1. With no random state involved, a name gives the same pixels on
    // every run.
    auto hash = [](int x, int y) {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures from pixel centres, so the picture is symmetric: column 0 gives -0.984 and
            // column 63 gives 0.984. The distance d is 1 at the middle of each edge.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (contains(name, "Particle")) {
                const float a = std::clamp(1 - d, 0.0f, 1.0f);
                // Squaring softens the rim: halfway out, alpha is 0.25 instead of 0.5.
                put(x, y, 1, 1, 1, a * a);
            } else if (contains(name, "Knob") || contains(name, "Circle")) {
                // Solid up to d of about 0.958, then fading to nothing at 1, which is a little
                // over one pixel of smooth edge.
                put(x, y, 1, 1, 1, std::clamp((1 - d) * 24, 0.0f, 1.0f));
            } else if (contains(name, "Checker")) {
                // Squares of 8 pixels make 8 by 8 fields, an even number, so the pattern goes on
                // without a seam when the texture repeats.
                const float v = ((x / 8 + y / 8) % 2) ? 0.85f : 0.55f;
                put(x, y, v, v, v, 1);
            } else if (contains(name, "Asphalt") || contains(name, "Road")) {
                const float v = 0.9f + 0.1f * hash(x, y);
                put(x, y, v, v, v, 1);
            } else if (contains(name, "Grass") || contains(name, "Noise")) {
                // Halving the coordinates gives each 2×2 block one value, a coarser grain than the
                // asphalt's.
                const float v = 0.85f + 0.15f * hash(x / 2, y / 2);
                put(x, y, v, v, v, 1);
            }
        }
    }
    return px;
}

}  // namespace detail

namespace {

// Rings of directions from straight down to straight up, denser near the horizon where the
// clouds and the sun's glow change fastest, then the sun's disc as a fan around +z.
void make_sky_dome(Renderer::Impl& m) {
    constexpr int kAround = 64;
    const float rings[] = {-1.0f, -0.5f, -0.2f, -0.05f, 0.0f,  0.03f, 0.07f, 0.12f, 0.18f,
                           0.25f, 0.33f, 0.42f, 0.52f,  0.63f, 0.75f, 0.88f, 1.0f};
    std::vector<float> v;
    std::vector<uint32_t> idx;
    const int n = static_cast<int>(std::size(rings));
    for (int r = 0; r < n; ++r) {
        const float y = rings[r];
        // The ring's radius at height y on the unit sphere. It is 0 at both poles, where all 64
        // points fall together and one triangle of each pair has no area.
        const float k = std::sqrt(std::max(0.0f, 1 - y * y));
        for (int a = 0; a < kAround; ++a) {
            const float t = 6.2831853f * static_cast<float>(a) / kAround;
            v.insert(v.end(), {k * std::cos(t), y, k * std::sin(t)});
        }
    }
    for (int r = 0; r + 1 < n; ++r) {
        for (int a = 0; a < kAround; ++a) {
            const auto i0 = static_cast<uint32_t>(r * kAround + a);
            // The remainder closes the ring: after point 63 comes point 0 again.
            const auto i1 = static_cast<uint32_t>(r * kAround + (a + 1) % kAround);
            idx.insert(idx.end(), {i0, i0 + kAround, i1 + kAround, i0, i1 + kAround, i1});
        }
    }
    // 17 rings make 16 bands of 64 quads, so 16 × 64 × 6 = 6144 indices.
    m.sky_count = static_cast<GLsizei>(idx.size());
    // The sun: about two degrees across.
    const auto centre = static_cast<uint32_t>(v.size() / 3);
    v.insert(v.end(), {0, 0, 1});
    constexpr int kFan = 16;
    const float radius = 0.018f;
    for (int a = 0; a < kFan; ++a) {
        const float t = 6.2831853f * static_cast<float>(a) / kFan;
        v.insert(v.end(), {radius * std::cos(t), radius * std::sin(t), 1});
    }
    // The sun's triangles follow the dome's in the same index buffer. sun_first counts indices,
    // here 6144, so a draw has to turn it into a byte offset.
    m.sun_first = static_cast<GLsizei>(idx.size());
    for (uint32_t a = 0; a < kFan; ++a) {
        idx.insert(idx.end(), {centre, centre + 1 + a, centre + 1 + (a + 1) % kFan});
    }
    m.sun_count = kFan * 3;
    glGenVertexArrays(1, &m.sky_vao);
    glGenBuffers(1, &m.sky_vbo);
    glGenBuffers(1, &m.sky_ibo);
    glBindVertexArray(m.sky_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.sky_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The index buffer binding is stored in the bound vertex array, so it has to happen while
    // sky_vao is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.sky_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::unique_ptr<Renderer> Renderer::create(ProcLookup lookup, std::string& why) {
    pin_driver_libraries();
    std::string missing;
    // Nothing above this may call GL, as the pointers are null until the load succeeds.
    if (!glapi::load(lookup, missing)) {
        why = "OpenGL lacks " + missing;
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer);
    r->impl_ = std::make_unique<Impl>();
    Impl& m = *r->impl_;
    bool linked = true;
    // Builds one mesh program per pair of texture mode and fog mode: 0 and 1 are the plain
    // variants without and with a texture, 2 is cutout and 3 painted. Both loops stop at the first
    // failure, which keeps that failure's text in why.
    for (int textured = 0; textured < 4 && linked; ++textured) {
        for (int fog = 0; fog < Impl::kFogModes && linked; ++fog) {
            Impl::MeshProgram& mp =
                m.mesh_programs[textured == 3   ? Impl::painted_variant(fog)
                                : textured == 2 ? Impl::cutout_variant(fog)
                                                : Impl::mesh_variant(textured != 0, fog)];
            // GLSL wants #version ahead of everything else, so the defines go between it and the
            // shared body, and kMeshFragment must not bring a #version of its own.
            const std::string fs = "#version 330 core\n#define TEXTURED " +
                                   std::to_string(textured) + "\n#define FOG_MODE " +
                                   std::to_string(fog) + "\n" + shaders::kMeshFragment;
            mp.id = link(shaders::kMeshVertex, fs.c_str(), why);
            linked = mp.id != 0;
        }
    }
    // Each link runs only if the one before it succeeded, and a 0 is passed down the chain, so the
    // check of the last program covers them all.
    m.quad_program = linked ? link(shaders::kQuadVertex, shaders::kQuadFragment, why) : 0;
    m.sky_program = m.quad_program ? link(shaders::kSkyVertex, shaders::kSkyFragment, why) : 0;
    m.projector_program =
        m.sky_program ? link(shaders::kProjectorVertex, shaders::kProjectorFragment, why) : 0;
    if (!m.projector_program) return nullptr;
    // A uniform that a variant does not use has location -1, and GL ignores values set there, so
    // drawing code can set the same uniforms for all variants.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (Impl::MeshProgram& prog : m.mesh_programs) {
        const GLuint mp = prog.id;
        // The values are matched to the fields by position, so the names must stay in the order in
        // which the struct declares them.
        prog.mu = {u(mp, "u_model"),       u(mp, "u_view_proj"),       u(mp, "u_normal_matrix"),
                   u(mp, "u_tex_st"),      u(mp, "u_texture"),         u(mp, "u_color"),
                   u(mp, "u_rim_color"),   u(mp, "u_rim_power"),       u(mp, "u_gloss"),
                   u(mp, "u_lit"),         u(mp, "u_light_dir"),       u(mp, "u_light_color"),
                   u(mp, "u_ambient_sky"), u(mp, "u_ambient_equator"), u(mp, "u_ambient_ground"),
                   u(mp, "u_camera_pos"),  u(mp, "u_camera_forward"),  u(mp, "u_fog_params"),
                   u(mp, "u_fog_color"),   u(mp, "u_two_sided")};
        // A sampler's texture unit is stored in its program and glUniform acts on the program in
        // use, so setting it once here is enough.
        glUseProgram(mp);
        glUniform1i(prog.mu.texture, 0);
    }
    m.qu = {u(m.quad_program, "u_mvp"), u(m.quad_program, "u_texture"),
            u(m.quad_program, "u_coverage")};
    m.su = {u(m.sky_program, "u_view_proj"),   u(m.sky_program, "u_sky_top"),
            u(m.sky_program, "u_sky_horizon"), u(m.sky_program, "u_sky_ground"),
            u(m.sky_program, "u_sun_dir"),     u(m.sky_program, "u_sun_color"),
            u(m.sky_program, "u_cloud"),       u(m.sky_program, "u_sun_pass"),
            u(m.sky_program, "u_sun_basis")};
    const GLuint pp = m.projector_program;
    m.pu = {u(pp, "u_model"),     u(pp, "u_view_proj"),     u(pp, "u_normal_matrix"),
            u(pp, "u_projector"), u(pp, "u_projector_dir"), u(pp, "u_two_sided"),
            u(pp, "u_shadow"),    u(pp, "u_falloff"),       u(pp, "u_has_falloff"),
            u(pp, "u_color"),     u(pp, "u_intensity"),     u(pp, "u_texel")};
    glUseProgram(pp);
    // The projector reads two textures: shadow from unit 0 and falloff from unit 1. Drawing code
    // has to bind them to match.
    glUniform1i(m.pu.shadow, 0);
    glUniform1i(m.pu.falloff, 1);
    glUseProgram(m.quad_program);
    glUniform1i(m.qu.texture, 0);

    glGenVertexArrays(1, &m.empty_vao);
    make_sky_dome(m);
    glGenVertexArrays(1, &m.quad_vao);
    glGenBuffers(1, &m.quad_vbo);
    // The vertex array remembers quad_vbo by name, so flush can give the buffer new storage
    // without describing the attributes again.
    glBindVertexArray(m.quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quad_vbo);
    const GLsizei stride = sizeof(QuadVertex);
    // Locations 0, 2 and 3 carry position, texture coordinates and colour; they have to agree with
    // the quad vertex shader.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);

    const uint8_t white_px[4] = {255, 255, 255, 255};
    m.white = m.make_texture(1, 1, GL_RGBA8, GL_RGBA, white_px, false, true);
    // Points into the Renderer itself, which stays at one heap address. render resets stats_ in
    // place, so the pointer remains good from frame to frame.
    m.stats = &r->stats_;
    return r;
}

Renderer::~Renderer() {
    if (!impl_) return;
    Impl& m = *impl_;
    for (auto& [k, e] : m.meshes) m.release_mesh(e);
    for (auto& [k, e] : m.textures) m.release_texture(e);
    for (auto& [k, t] : m.named) {
        // Several names may share the white texture, which is deleted once, below.
        if (t != m.white) glDeleteTextures(1, &t);
    }
    for (auto& [k, t] : m.atlas_textures) glDeleteTextures(1, &t.first);
    glDeleteTextures(1, &m.white);
    if (m.frame_fbo) {
        glDeleteFramebuffers(1, &m.frame_fbo);
        glDeleteTextures(1, &m.frame_color);
        glDeleteRenderbuffers(1, &m.frame_depth);
    }
    if (m.samples_query) glDeleteQueries(1, &m.samples_query);
    if (m.fragment_query) glDeleteQueries(1, &m.fragment_query);
    if (m.draw_query) glDeleteQueries(1, &m.draw_query);
    glDeleteBuffers(1, &m.quad_vbo);
    glDeleteVertexArrays(1, &m.quad_vao);
    glDeleteVertexArrays(1, &m.empty_vao);
    glDeleteVertexArrays(1, &m.sky_vao);
    glDeleteBuffers(1, &m.sky_vbo);
    glDeleteBuffers(1, &m.sky_ibo);
    for (const Impl::MeshProgram& p : m.mesh_programs) glDeleteProgram(p.id);
    glDeleteProgram(m.quad_program);
    glDeleteProgram(m.sky_program);
    glDeleteProgram(m.projector_program);
}

// The scene pass lives in scene_pass.cpp, the UI and overlay in ui_pass.cpp; both reach the
// implementation through these hooks.
void draw_cameras(Renderer::Impl& m, FontLibrary& fonts, Engine& engine,
                  const std::vector<UiService::DrawItem>& ui_items, int w, int h);
void draw_screen_ui(Renderer::Impl& m, FontLibrary& fonts, Engine& engine,
                    const std::vector<UiService::DrawItem>& ui_items, int w, int h);
void draw_overlay(Renderer::Impl& m, FontLibrary& fonts, Engine& engine, int w, int h);

void Renderer::render_scene(Engine& engine, int w, int h) {
    render(engine, w, h, false);
}

// Renders like render_scene but leaves out canvases whose in_game_pictures is off. Graphics
// without a canvas stay in.
void Renderer::render_game_picture(Engine& engine, int w, int h) {
    render(engine, w, h, true);
}

void Renderer::render(Engine& engine, int w, int h, bool game_picture) {
    Impl& m = *impl_;
    // A minimised window may report 0, and a framebuffer needs at least one pixel each way.
    w = std::max(1, w);
    h = std::max(1, h);
    width_ = w;
    height_ = h;
    stats_ = {};
    ++m.frame_number;
    fonts_.next_frame();
    // Runs once every kSweepEveryFrames frames, before this frame draws anything.
    if (m.frame_number % kSweepEveryFrames == 0) m.sweep();
    m.ensure_frame(w, h);
    // One list for world-space canvases and the screen's.
    std::vector<UiService::DrawItem> ui_items = engine.service<UiService>().draw_list();
    if (game_picture) {
        std::erase_if(ui_items, [](const UiService::DrawItem& item) {
            return item.canvas && !item.canvas->in_game_pictures;
        });
    }
    // Queries of one target do not nest: counted draw by draw, the frame's count is their sum.
    m.count_draws = count_fragments_ && count_draws_;
    if (m.count_draws) {
        m.ensure_queries();
    } else if (count_fragments_) {
        m.begin_count(true);
    }
    draw_cameras(m, fonts_, engine, ui_items, w, h);
    if (m.count_draws) {
        for (const auto& [name, n] : stats_.draw_fragments) stats_.scene_fragments += n;
    } else if (count_fragments_) {
        m.end_count(stats_.scene_fragments, &stats_.scene_samples_passed);
    }
    // Switched off before the UI, which is counted by a single query; a draw query of the same
    // target inside it would be an error.
    m.count_draws = false;
    // The UI starts from the whole frame, whatever framebuffer and viewport the cameras left
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, m.frame_fbo);
    glViewport(0, 0, w, h);
    if (count_fragments_) m.begin_count(false);
    draw_screen_ui(m, fonts_, engine, ui_items, w, h);
    if (count_fragments_) {
        m.end_count(stats_.ui_fragments, nullptr);
        stats_.counted = true;
        // Tells a reader of the stats whether the counts are fragment shader runs or the samples
        // that stood in for them.
        stats_.shader_runs = m.fragment_target == GL_FRAGMENT_SHADER_INVOCATIONS;
        if (count_draws_) stats_.scene_samples_passed = 0;  // not counted apart
    }
}

void Renderer::Impl::ensure_queries() {
    if (!samples_query) {
        glGenQueries(1, &samples_query);
        glGenQueries(1, &fragment_query);
        glGenQueries(1, &draw_query);
        // Pipeline statistics are an extension to 3.3; a driver without them says so with an
        // error on the first use, and the samples that passed stand in.
        while (glGetError() != GL_NO_ERROR) {
        }
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, fragment_query);
        // This is why older errors were drained first: one still queued would be taken for a
        // refusal of the query. The probe is ended at once, leaving the query free for real use.
        const bool ok = glGetError() == GL_NO_ERROR;
        if (ok) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
        fragment_target = ok ? GL_FRAGMENT_SHADER_INVOCATIONS : 0;
    }
}

// With shader-run counting the scene runs two queries and the UI one; without it both run just the
// sample query. end_count must mirror this, so pass it a samples pointer exactly when scene was
// true.
void Renderer::Impl::begin_count(bool scene) {
    ensure_queries();
    if (fragment_target) glBeginQuery(fragment_target, fragment_query);
    if (scene || !fragment_target) glBeginQuery(GL_SAMPLES_PASSED, samples_query);
}

// Expects ensure_queries to have run, as render does before the cameras. Draws must not overlap,
// because one query object serves them all.
void Renderer::Impl::begin_draw_count() {
    glBeginQuery(fragment_target ? fragment_target : GL_SAMPLES_PASSED, draw_query);
}

void Renderer::Impl::end_draw_count(const std::string& name) {
    glEndQuery(fragment_target ? fragment_target : GL_SAMPLES_PASSED);
    uint64_t n = 0;
    // Asking for the result waits until the GPU has finished the draw, so counting per draw slows
    // the frame and its timings mean little.
    glGetQueryObjectui64v(draw_query, GL_QUERY_RESULT, &n);
    stats->draw_fragments.emplace_back(name, n);
}

// Ends what begin_count started and waits for the results. Without shader-run counting, fragments
// receives the samples that passed.
void Renderer::Impl::end_count(uint64_t& fragments, uint64_t* samples) {
    uint64_t passed = 0, runs = 0;
    if (fragment_target) glEndQuery(fragment_target);
    if (samples || !fragment_target) {
        glEndQuery(GL_SAMPLES_PASSED);
        glGetQueryObjectui64v(samples_query, GL_QUERY_RESULT, &passed);
    }
    if (fragment_target) glGetQueryObjectui64v(fragment_query, GL_QUERY_RESULT, &runs);
    fragments = fragment_target ? runs : passed;
    if (samples) *samples = passed;
}

// Draws on top of the finished frame at the size of the last render, so it belongs after
// render_scene and before the frame is copied or read.
void Renderer::render_overlay(Engine& engine) {
    Impl& m = *impl_;
    if (!m.frame_fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.frame_fbo);
    glViewport(0, 0, width_, height_);
    draw_overlay(m, fonts_, engine, width_, height_);
}

void Renderer::blit_to(unsigned framebuffer, int w, int h) {
    Impl& m = *impl_;
    if (!m.frame_fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Stretches the frame over the whole w × h target without keeping its proportions. Equal sizes
    // use GL_NEAREST for an exact copy, others are smoothed.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      w == width_ && h == height_ ? GL_NEAREST : GL_LINEAR);
    // Binds the frame for reading and drawing again, so later GL calls do not land in the caller's
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, m.frame_fbo);
}

// Gives four bytes per pixel, bottom row first, as write_png expects. Before the first frame the
// result is empty, and callers have to check for that.
std::vector<uint8_t> Renderer::read_pixels(int& w, int& h) {
    Impl& m = *impl_;
    w = width_;
    h = height_;
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (!m.frame_fbo || px.empty()) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
    // Rows are packed without padding whatever alignment was set before, so the vector's w × h × 4
    // bytes are exactly enough.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

Color Renderer::pixel(int x, int y) {
    Impl& m = *impl_;
    // Points outside the frame give clear instead of undefined data. y counts up from the bottom
    // row.
    if (!m.frame_fbo || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    uint8_t p[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Renderer::save_png(const std::string& path) {
    int w = 0, h = 0;
    const std::vector<uint8_t> px = read_pixels(w, h);
    return write_png(path, px, w, h);
}

}  // namespace pitlane::gl
