// The camera passes: sky or clear, opaque meshes, then everything that blends, back to front.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "platform/engine/render/render.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/renderer_impl.h"

namespace pitlane::gl {

using namespace glapi;
using namespace detail;

namespace {

struct DrawItem {
    MeshRenderer* renderer;
    Material* material;
    Renderer::Impl::GpuMesh* mesh;
    bool closed;  // front faces only
    Mat4 model;
    float distance;  // from the camera, for back-to-front order
    float order;     // opaque order: near first, very large pieces last
    bool first;      // the renderer's first material (projectors redraw each receiver once)
};

constexpr float kLargeObject_m = 40;
constexpr float kLargeOrder = 1e6f;  // above any distance a camera draws

struct SceneLists {
    std::vector<MeshRenderer*> renderers;
    std::vector<ParticleSystem*> particles;
    std::vector<WorldText*> world_texts;
    std::vector<UiService::DrawItem> world_ui;
    std::vector<Projector*> projectors;
    Light* first_directional = nullptr;  // the sun when the settings name none
};

bool in_mask(LayerMask mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

Light* find_sun(const SceneLists& lists, RenderSettings& rs) {
    if (Light* l = rs.sun.get(); l && l->is_active_and_enabled()) return l;
    return lists.first_directional;
}

Color sky_top_of(const Material& sky) {
    for (const char* p : {"_SkyTint", "_Tint", "_Color", "_SkyColor"}) {
        if (sky.has_property(p)) return sky.get_color(p);
    }
    return {0.45f, 0.62f, 0.85f, 1};
}

class CameraPass {
  public:
    CameraPass(Renderer::Impl& m, FontLibrary& fonts, Engine& engine, Camera& cam, int w, int h,
               const SceneLists& lists)
        : m_(m),
          fonts_(fonts),
          engine_(engine),
          cam_(cam),
          lists_(lists),
          screen_w_(w),
          screen_h_(h) {}

    void run() {
        if (!bind_target()) return;
        clear();
        view_proj_ = cam_.projection_matrix() * cam_.world_to_camera_matrix();
        cam_pos_ = cam_.transform().position();
        cam_fwd_ = cam_.transform().forward();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(cam_.invert_culling ? GL_CCW : GL_CW);
        collect();
        set_scene_uniforms();
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (const DrawItem& d : opaque_) draw(d);
        if (sky_) draw_sky(*sky_);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_projectors();
        for (const DrawItem& d : blended_) draw_blended(d);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        draw_particles();
        draw_world_texts();
        draw_world_ui();
        m_.flush();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glFrontFace(GL_CW);
        if (target_ && target_->mipmaps) {
            glBindTexture(GL_TEXTURE_2D, target_entry_->id);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }

  private:
    bool bind_target() {
        int tw = screen_w_, th = screen_h_;
        GLuint fbo = m_.frame_fbo;
        if (cam_.target_texture) {
            target_ = cam_.target_texture.get();
            target_entry_ = &m_.texture_entry(cam_.target_texture);
            m_.ensure_render_target(*target_entry_, *cam_.target_texture);
            fbo = target_entry_->fbo;
            tw = target_entry_->w;
            th = target_entry_->h;
        }
        if (!fbo) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        const Rect& v = cam_.viewport;
        vx_ = static_cast<int>(std::lround(std::clamp(v.x, 0.0f, 1.0f) * static_cast<float>(tw)));
        vy_ = static_cast<int>(std::lround(std::clamp(v.y, 0.0f, 1.0f) * static_cast<float>(th)));
        vw_ = std::max(1, static_cast<int>(std::lround(v.width * static_cast<float>(tw))));
        vh_ = std::max(1, static_cast<int>(std::lround(v.height * static_cast<float>(th))));
        vw_ = std::min(vw_, tw - vx_);
        vh_ = std::min(vh_, th - vy_);
        if (vw_ <= 0 || vh_ <= 0) return false;
        glViewport(vx_, vy_, vw_, vh_);
        return true;
    }

    void clear() {
        RenderSettings& rs = engine_.service<RenderSettings>();
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx_, vy_, vw_, vh_);
        glDepthMask(GL_TRUE);
        const CameraClearFlags flags = cam_.clear_flags;
        if (flags == CameraClearFlags::Skybox && rs.skybox) {
            // The sky is drawn after the opaque pieces, where nothing covers it (see run()).
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT);
            sky_ = rs.skybox.get();
        } else if (flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor) {
            const Color& c = cam_.background_color;
            // The screen itself is opaque; a render texture keeps the colour's alpha.
            glClearColor(c.r, c.g, c.b, target_ ? c.a : 1.0f);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (flags == CameraClearFlags::Depth) {
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void draw_sky(const Material& sky) {
        // The camera's turn alone: the dome stays round the camera wherever it goes.
        Mat4 view = cam_.world_to_camera_matrix();
        view[3] = Vec4(0, 0, 0, 1);
        const Mat4 vp = cam_.projection_matrix() * view;
        const Color top = sky_top_of(sky);
        const Color horizon = sky.has_property("_HorizonColor") ? sky.get_color("_HorizonColor")
                                                                : lerp(top, Color::white(), 0.55f);
        const Color ground = sky.has_property("_GroundColor") ? sky.get_color("_GroundColor")
                                                              : Color{0.42f, 0.40f, 0.38f, 1};
        // At the far plane behind what is drawn: a pixel the ground or a car covers fails the
        // depth test before the sky shader runs, which is most of the screen in a race.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(m_.sky_program);
        glUniformMatrix4fv(m_.su.view_proj, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3f(m_.su.top, top.r, top.g, top.b);
        glUniform3f(m_.su.horizon, horizon.r, horizon.g, horizon.b);
        glUniform3f(m_.su.ground, ground.r, ground.g, ground.b);
        const bool sun = set_sky_extras(sky);
        glBindVertexArray(m_.sky_vao);
        glUniform1i(m_.su.sun_pass, 0);
        glDrawElements(GL_TRIANGLES, m_.sky_count, GL_UNSIGNED_INT, nullptr);
        ++m_.stats->draw_calls;
        if (sun) {
            glUniform1i(m_.su.sun_pass, 1);
            glDrawElements(GL_TRIANGLES, m_.sun_count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(m_.sun_first) *
                                                         sizeof(uint32_t)));
            ++m_.stats->draw_calls;
        }
        glDepthMask(GL_TRUE);
        // The mesh programs' state is to be set again.
        material_set_ = false;
        program_ = nullptr;
    }

    // The sun's glow and disc (the disc when the sky asks for one with "_SunDisc") and the
    // cloud layer ("_CloudCover", "_CloudBrightness", drift in "_CloudTex"'s offset). Says
    // whether the disc is drawn.
    bool set_sky_extras(const Material& sky) {
        Vec3 to_sun{0, 1, 0};
        Color sun_color{0, 0, 0, 1};
        bool disc = false;
        if (Light* sun = find_sun(lists_, engine_.service<RenderSettings>())) {
            to_sun = -glm::normalize(sun->direction());
            if (sky.get_float("_SunDisc") > 0) {
                sun_color = scaled(sun->color, sun->intensity);
                disc = to_sun.y > -0.05f;
            }
        }
        glUniform3f(m_.su.sun_dir, to_sun.x, to_sun.y, to_sun.z);
        glUniform3f(m_.su.sun_color, sun_color.r, sun_color.g, sun_color.b);
        // A basis whose z is the sun, for the disc's fan.
        const Vec3 side = glm::normalize(
            glm::cross(std::abs(to_sun.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, to_sun));
        const glm::mat3 basis(side, glm::cross(to_sun, side), to_sun);
        glUniformMatrix3fv(m_.su.sun_basis, 1, GL_FALSE, glm::value_ptr(basis));
        const TextureSlot& slot = sky.get_texture_slot("_CloudTex");
        const float cover = sky.get_float("_CloudCover");
        const float bright =
            sky.has_property("_CloudBrightness") ? sky.get_float("_CloudBrightness") : 1;
        glUniform4f(m_.su.cloud, cover, bright, slot.offset.x, slot.offset.y);
        return disc;
    }

    // The six planes of the camera's view volume (inside: dot(plane, (p, 1)) >= 0).
    void set_view_planes() {
        const glm::mat4 t = glm::transpose(view_proj_);
        for (int i = 0; i < 3; ++i) {
            planes_[2 * i] = t[3] + t[i];
            planes_[2 * i + 1] = t[3] - t[i];
        }
        for (Vec4& p : planes_) p /= std::max(1e-12f, glm::length(Vec3(p)));
    }

    // The sphere round a mesh's bounds, in the world.
    struct Sphere {
        Vec3 centre;
        float radius;
    };
    static Sphere bounds_of(const Renderer::Impl::GpuMesh& gm, const Mat4& model) {
        const Vec3 centre{model * Vec4((gm.lo + gm.hi) * 0.5f, 1)};
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
        return {centre, glm::length(gm.hi - gm.lo) * 0.5f * scale};
    }

    // Whether the sphere reaches into the view.
    bool in_view(const Sphere& b) const {
        for (const Vec4& p : planes_) {
            if (glm::dot(Vec3(p), b.centre) + p.w < -b.radius) return false;
        }
        return true;
    }

    void collect() {
        set_view_planes();
        const float prop_distance = engine_.service<RenderSettings>().prop_distance_m;
        for (MeshRenderer* r : lists_.renderers) {
            if (!in_mask(cam_.culling_mask, r->object().layer())) continue;
            const Mat4 model = r->transform().world_matrix();
            Renderer::Impl::GpuMesh& gm = m_.mesh_entry(r->mesh);
            if (gm.count == 0) continue;
            // Distances go by the middle of what is drawn, not the object's origin: a batch of
            // scenery has its vertices in the world round an object at the origin.
            const Sphere bounds = bounds_of(gm, model);
            const float dist = glm::dot(bounds.centre - cam_pos_, cam_fwd_);
            // Props beyond the quality's distance (all of them: a batch of props goes once its
            // nearest edge is beyond) and whatever lies outside the view cost nothing but this
            // test.
            const bool far_prop =
                r->prop && prop_distance > 0 && !cam_.orthographic &&
                glm::length(bounds.centre - cam_pos_) - bounds.radius > prop_distance;
            if (far_prop || !in_view(bounds)) {
                ++m_.stats->culled;
                continue;
            }
            const auto& mats = r->shared_materials;
            const size_t n = std::max<size_t>(1, mats.size());
            for (size_t i = 0; i < n; ++i) {
                Material* mat = i < mats.size() ? mats[i].get() : nullptr;
                DrawItem d{r, mat, &gm, r->mesh->closed(), model, dist, dist, i == 0};
                // Ground and road pieces lie behind everything else: they go after the rest,
                // the largest (the ground under the road) last.
                const float scale = glm::length(Vec3(model[0])) + glm::length(Vec3(model[2]));
                const float size = gm.radius * scale * 0.5f;
                if (size > kLargeObject_m) d.order = kLargeOrder + size;
                const bool blend = gm.has_alpha || (mat && blended(*mat));
                (blend ? blended_ : opaque_).push_back(d);
            }
        }
        // Near first: hidden pixels then fail the depth test before they are shaded, which is
        // most of a software renderer's time.
        std::stable_sort(opaque_.begin(), opaque_.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
        std::stable_sort(blended_.begin(), blended_.end(),
                         [](const DrawItem& a, const DrawItem& b) {
                             const int qa = a.material ? a.material->render_queue : 2000;
                             const int qb = b.material ? b.material->render_queue : 2000;
                             return qa != qb ? qa < qb : a.distance > b.distance;
                         });
    }

    void set_scene_uniforms() {
        RenderSettings& rs = engine_.service<RenderSettings>();
        fog_mode_ = !rs.fog                               ? 0
                    : rs.fog_mode == FogMode::Linear      ? 1
                    : rs.fog_mode == FogMode::Exponential ? 2
                                                          : 3;
        // Both texture variants of this pass's fog mode take the scene's values.
        for (const int v : {Renderer::Impl::mesh_variant(false, fog_mode_),
                            Renderer::Impl::mesh_variant(true, fog_mode_),
                            Renderer::Impl::cutout_variant(fog_mode_),
                            Renderer::Impl::painted_variant(fog_mode_)}) {
            const Renderer::Impl::MeshProgram& p = m_.mesh_programs[v];
            glUseProgram(p.id);
            set_scene_uniforms(p.mu, rs);
        }
        program_ = nullptr;
    }

    void set_scene_uniforms(const Renderer::Impl::MeshUniforms& u, RenderSettings& rs) {
        glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj_));
        glUniform3f(u.camera_pos, cam_pos_.x, cam_pos_.y, cam_pos_.z);
        glUniform3f(u.camera_forward, cam_fwd_.x, cam_fwd_.y, cam_fwd_.z);
        Vec3 dir{0, -1, 0};
        Color lc{0, 0, 0, 1};
        if (Light* sun = find_sun(lists_, rs)) {
            dir = glm::normalize(sun->direction());
            lc = scaled(sun->color, sun->intensity);
        }
        glUniform3f(u.light_dir, dir.x, dir.y, dir.z);
        glUniform3f(u.light_color, lc.r, lc.g, lc.b);
        const float k = rs.ambient_intensity;
        Color sky = scaled(rs.ambient_sky_color, k), eq = scaled(rs.ambient_equator_color, k),
              ground = scaled(rs.ambient_ground_color, k);
        if (rs.ambient_mode == AmbientMode::Flat) eq = ground = sky;
        glUniform3f(u.amb_sky, sky.r, sky.g, sky.b);
        glUniform3f(u.amb_eq, eq.r, eq.g, eq.b);
        glUniform3f(u.amb_ground, ground.r, ground.g, ground.b);
        glUniform3f(u.fog_params, rs.fog_density, rs.fog_start_distance, rs.fog_end_distance);
        glUniform3f(u.fog_color, rs.fog_color.r, rs.fog_color.g, rs.fog_color.b);
    }

    // Picks the program for the material's texture use and sets the material's uniforms on it;
    // nothing is sent again while consecutive draws share the material.
    void set_material(const Material* mat) {
        if (mat == current_material_ && material_set_) return;
        current_material_ = mat;
        material_set_ = true;
        static const Material kDefault;
        const Material& mm = mat ? *mat : kDefault;
        const TextureSlot& slot = mm.get_texture_slot("_MainTex");
        const GLuint tex =
            slot.texture ? m_.texture_of(slot.texture) : m_.named_texture(slot.texture_name);
        const bool textured = tex != m_.white;
        const bool cutout = textured && mm.get_float("_Cutoff") > 0;
        const bool painted = textured && mm.get_float("_PaintMask") > 0;
        const Renderer::Impl::MeshProgram* p =
            &m_.mesh_programs[painted  ? Renderer::Impl::painted_variant(fog_mode_)
                              : cutout ? Renderer::Impl::cutout_variant(fog_mode_)
                                       : Renderer::Impl::mesh_variant(textured, fog_mode_)];
        if (p != program_) {
            program_ = p;
            glUseProgram(p->id);
        }
        const auto& u = p->mu;
        const std::string& shader =
            cam_.replacement_shader.empty() ? mm.shader : cam_.replacement_shader;
        const Color c = mm.get_color("_Color");
        glUniform4f(u.color, c.r, c.g, c.b, c.a);
        if (mm.has_property("_RimColor")) {
            const Color rim = mm.get_color("_RimColor");
            glUniform4f(u.rim_color, rim.r, rim.g, rim.b, 1);
            glUniform1f(u.rim_power, mm.has_property("_RimPower")
                                         ? std::max(0.1f, mm.get_float("_RimPower"))
                                         : 3.0f);
        } else {
            glUniform4f(u.rim_color, 0, 0, 0, 0);
        }
        glUniform1f(u.gloss,
                    std::clamp(mm.has_property("_Glossiness") ? mm.get_float("_Glossiness") : 0.15f,
                               0.0f, 1.0f));
        glUniform1i(u.lit, unlit_shader(shader) ? 0 : 1);
        glUniform4f(u.tex_st, slot.scale.x, slot.scale.y, slot.offset.x, slot.offset.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
    }

    // Light (a lamp's pool on the road) adds to what lies under it rather than covering it.
    void draw_blended(const DrawItem& d) {
        const bool additive = d.material && contains(d.material->shader, "Additive");
        glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
        draw(d);
    }

    void draw(const DrawItem& d) {
        set_material(d.material);
        const auto& u = program_->mu;
        submit(d, u.model, u.normal_matrix, u.two_sided);
    }

    // The object's matrices, its face culling and the draw itself, for whichever program is
    // bound (the mesh shader or the projector's).
    void submit(const DrawItem& d, GLint model, GLint normal_matrix, GLint two_sided) {
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
        const glm::mat3 nm = glm::inverseTranspose(glm::mat3(d.model));
        glUniformMatrix3fv(normal_matrix, 1, GL_FALSE, glm::value_ptr(nm));
        // Closed surfaces drop their back faces; built meshes (tracks, marks, panels) may wind
        // either way and are drawn from both sides.
        const bool closed = d.closed;
        glUniform1i(two_sided, closed ? 0 : 1);
        if (closed) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0;
            glFrontFace((mirrored != cam_.invert_culling) ? GL_CCW : GL_CW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(d.mesh->vao);
        if (m_.count_draws) m_.begin_draw_count();
        glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
        if (m_.count_draws) {
            // Told apart by pass: a render texture's camera, a projector's redraw, the screen.
            const char* pass = projecting_ ? "projected " : target_ ? "texture " : "";
            m_.end_draw_count(pass + d.renderer->object().name());
        }
        ++m_.stats->draw_calls;
        m_.stats->triangles += d.mesh->count / 3;
    }

    // Each projector redraws the opaque receivers it reaches, each clipped to the screen
    // rectangle of the part it reaches, so a small shadow costs a small patch of pixels.
    void draw_projectors() {
        // A camera drawing with a replacement shader makes silhouettes (a shadow camera):
        // nothing is projected there.
        if (!cam_.replacement_shader.empty()) return;
        for (Projector* p : lists_.projectors) {
            const Material& mat = *p->material;
            const TextureSlot& slot = mat.get_texture_slot("_ShadowTex");
            // A camera never reads the texture it is drawing into.
            if (target_ && slot.texture.get() == target_) continue;
            const GLuint shadow =
                slot.texture ? m_.texture_of(slot.texture) : m_.named_texture(slot.texture_name);
            const TextureSlot& fall = mat.get_texture_slot("_FalloffTex");
            const GLuint falloff =
                fall.texture ? m_.texture_of(fall.texture) : m_.named_texture(fall.texture_name);
            begin_projector(*p, shadow, falloff, slot.texture.get());
            projecting_ = true;
            for (const DrawItem& d : opaque_) {
                if (d.first) project_onto(*p, d);
            }
            projecting_ = false;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The mesh programs' texture unit was rebound and another program is in use.
        material_set_ = false;
        program_ = nullptr;
    }

    void begin_projector(const Projector& p, GLuint shadow, GLuint falloff, const Texture* tex) {
        const auto& u = m_.pu;
        const Material& mat = *p.material;
        glUseProgram(m_.projector_program);
        glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj_));
        const Mat4 proj = p.projection_matrix() * p.world_to_projector_matrix();
        glUniformMatrix4fv(u.projector, 1, GL_FALSE, glm::value_ptr(proj));
        const Vec3 dir = p.transform().forward();
        glUniform3f(u.projector_dir, dir.x, dir.y, dir.z);
        const Color c = mat.has_property("_Color") ? mat.get_color("_Color") : Color::black();
        glUniform4f(u.color, c.r, c.g, c.b, c.a);
        glUniform1f(u.intensity, mat.has_property("_Intensity") ? mat.get_float("_Intensity") : 1);
        glUniform1i(u.has_falloff, falloff != m_.white ? 1 : 0);
        // Taps one and a half texels out blur the silhouette's edge into a soft one.
        const float tw = tex && tex->width > 0 ? 1.5f / static_cast<float>(tex->width) : 0.01f;
        const float th = tex && tex->height > 0 ? 1.5f / static_cast<float>(tex->height) : 0.01f;
        glUniform2f(u.texel, tw, th);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, falloff);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadow);
        // Drawn over the receiver at its own depth; the offset keeps it from fighting it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        glEnable(GL_SCISSOR_TEST);
    }

    void project_onto(const Projector& p, const DrawItem& d) {
        MeshRenderer& r = *d.renderer;
        if (!r.receive_shadows || !p.projects_onto(r.object().layer())) return;
        Vec3 lo{0}, hi{0};
        world_bounds(d, lo, hi);
        if (!p.footprint(lo, hi, footprint_)) return;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        if (!screen_rect(footprint_, sx, sy, sw, sh)) return;
        glScissor(sx, sy, sw, sh);
        submit(d, m_.pu.model, m_.pu.normal_matrix, m_.pu.two_sided);
    }

    static void world_bounds(const DrawItem& d, Vec3& lo, Vec3& hi) {
        lo = Vec3{std::numeric_limits<float>::max()};
        hi = -lo;
        for (int i = 0; i < 8; ++i) {
            const Vec3 c{(i & 1) ? d.mesh->hi.x : d.mesh->lo.x,
                         (i & 2) ? d.mesh->hi.y : d.mesh->lo.y,
                         (i & 4) ? d.mesh->hi.z : d.mesh->lo.z};
            const Vec3 w{d.model * Vec4(c, 1)};
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }

    // The viewport pixels covering the convex hull of `points`; false when none are on screen.
    // The part behind the camera is cut off where the hull's edges cross the plane just ahead
    // of it (every pair of points, one each side, spans a segment inside the hull), so a shadow
    // beside the camera costs its patch of the screen, not the whole of it.
    bool screen_rect(const std::vector<Vec3>& points, int& x, int& y, int& w, int& h) const {
        constexpr float kAhead = 1e-3f;
        Vec2 lo{1, 1}, hi{-1, -1};
        const auto add = [&](const Vec4& c) {
            const Vec2 n{c.x / c.w, c.y / c.w};
            lo = glm::min(lo, n);
            hi = glm::max(hi, n);
        };
        clip_scratch_.clear();
        for (const Vec3& pt : points) clip_scratch_.push_back(view_proj_ * Vec4(pt, 1));
        for (size_t i = 0; i < clip_scratch_.size(); ++i) {
            const Vec4& a = clip_scratch_[i];
            if (a.w > kAhead) add(a);
            for (size_t j = i + 1; j < clip_scratch_.size(); ++j) {
                const Vec4& b = clip_scratch_[j];
                if ((a.w > kAhead) == (b.w > kAhead)) continue;
                add(glm::mix(a, b, (kAhead - a.w) / (b.w - a.w)));
            }
        }
        lo = glm::max(lo, Vec2{-1, -1});
        hi = glm::min(hi, Vec2{1, 1});
        if (lo.x >= hi.x || lo.y >= hi.y) return false;
        const float fw = static_cast<float>(vw_), fh = static_cast<float>(vh_);
        const int x0 = static_cast<int>(std::floor((lo.x * 0.5f + 0.5f) * fw));
        const int y0 = static_cast<int>(std::floor((lo.y * 0.5f + 0.5f) * fh));
        const int x1 = static_cast<int>(std::ceil((hi.x * 0.5f + 0.5f) * fw));
        const int y1 = static_cast<int>(std::ceil((hi.y * 0.5f + 0.5f) * fh));
        x = vx_ + x0;
        y = vy_ + y0;
        w = x1 - x0;
        h = y1 - y0;
        return w > 0 && h > 0;
    }

    void draw_particles() {
        const Mat4 cam_rot = glm::mat4_cast(cam_.transform().rotation());
        const Vec3 right{cam_rot[0]}, up{cam_rot[1]};
        std::vector<std::pair<float, ParticleSystem*>> order;
        for (ParticleSystem* ps : lists_.particles) {
            if (!in_mask(cam_.culling_mask, ps->object().layer())) continue;
            order.push_back({glm::dot(ps->transform().position() - cam_pos_, cam_fwd_), ps});
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [dist, ps] : order) {
            const Material* mat = ps->material.get();
            Color tint = Color::white();
            GLuint tex = m_.named_texture("Default-Particle");
            bool additive = false;
            if (mat) {
                tint = mat->has_property("_TintColor") ? scaled(mat->get_color("_TintColor"), 2)
                                                       : mat->get_color("_Color");
                const TextureSlot& slot = mat->get_texture_slot("_MainTex");
                if (slot.texture)
                    tex = m_.texture_of(slot.texture);
                else if (!slot.texture_name.empty())
                    tex = m_.named_texture(slot.texture_name);
                additive = contains(mat->shader, "Additive");
            }
            m_.begin_quads(view_proj_);
            m_.use_texture(tex, false);
            glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            const bool local = ps->simulation_space == SimulationSpace::Local;
            const Mat4 world = ps->transform().world_matrix();
            for (const Particle& p : ps->particles()) {
                const Vec3 c = local ? Vec3(world * Vec4(p.position, 1)) : p.position;
                const float h = p.size * 0.5f;
                const Vec3 rx = right * h, uy = up * h;
                const Color col = mul(p.color, tint);
                m_.quad(c - rx - uy, c - rx + uy, c + rx + uy, c + rx - uy, {0, 0}, {0, 1}, {1, 1},
                        {1, 0}, col);
            }
            m_.flush();
        }
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Pixels one world unit covers at `distance` ahead: picks the glyph atlas size.
    float pixels_per_world_unit(float distance) const {
        if (cam_.orthographic) {
            return static_cast<float>(vh_) / (2 * std::max(1e-3f, cam_.orthographic_size));
        }
        const float t = std::tan(glm::radians(cam_.vertical_fov_deg()) * 0.5f);
        return static_cast<float>(vh_) / (2 * t * std::max(0.5f, distance));
    }

    void draw_world_texts() {
        for (WorldText* wt : lists_.world_texts) {
            if (!in_mask(cam_.culling_mask, wt->object().layer())) continue;
            const std::vector<TextRun> runs = wt->runs();
            if (runs.empty()) continue;
            const Vec3 pos = wt->transform().position();
            const float dist = glm::dot(pos - cam_pos_, cam_fwd_);
            if (dist <= 0 && !cam_.orthographic) continue;
            const Vec3 scale = wt->transform().lossy_scale();
            Mat4 model = wt->face_camera ? glm::translate(Mat4(1), pos) *
                                               glm::mat4_cast(cam_.transform().rotation()) *
                                               glm::scale(Mat4(1), scale)
                                         : wt->transform().world_matrix();
            model = glm::scale(model, Vec3(wt->character_size));
            const float ppu = pixels_per_world_unit(dist) * wt->character_size * scale.y;
            TextBox box;
            box.rect = Rect(0, 0, 0, 0);
            box.alignment = wt->anchor;
            box.wrap = false;
            const TextLayout layout = layout_text(fonts_, wt->font, runs, box);
            m_.begin_quads(view_proj_ * model);
            for (const PlacedGlyph& g : layout.glyphs) {
                const GlyphAtlas* atlas =
                    fonts_.atlas(g.face, static_cast<int>(std::lround(g.size * ppu)));
                if (!atlas) continue;
                const AtlasGlyph* ag = atlas->find(g.codepoint);
                if (!ag) continue;
                m_.use_texture(m_.atlas_texture(*atlas), true);
                const float f = g.size / static_cast<float>(atlas->pixel_size);
                const float x0 = g.x + ag->x0 * f, x1 = g.x + ag->x1 * f;
                const float y0 = g.baseline - ag->y1 * f, y1 = g.baseline - ag->y0 * f;
                m_.quad({x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {ag->u0, ag->v1},
                        {ag->u0, ag->v0}, {ag->u1, ag->v0}, {ag->u1, ag->v1}, g.color);
            }
        }
    }

    void draw_world_ui() {
        for (const UiService::DrawItem& item : lists_.world_ui) {
            Canvas& canvas = *item.canvas;
            if (!in_mask(cam_.culling_mask, canvas.object().layer())) continue;
            const Mat4 model = canvas.canvas_to_world();
            const Vec3 pos{model[3]};
            const float dist = glm::dot(pos - cam_pos_, cam_fwd_);
            if (dist <= 0 && !cam_.orthographic) continue;
            const float ppu = pixels_per_world_unit(dist) * canvas.transform().lossy_scale().y;
            m_.begin_quads(view_proj_ * model);
            emit_graphic(m_, fonts_, *item.graphic, ppu, Color::white(), false);
        }
    }

    Renderer::Impl& m_;
    FontLibrary& fonts_;
    Engine& engine_;
    Camera& cam_;
    const SceneLists& lists_;
    int screen_w_, screen_h_;
    RenderTexture* target_ = nullptr;
    Renderer::Impl::GpuTexture* target_entry_ = nullptr;
    int vx_ = 0, vy_ = 0, vw_ = 1, vh_ = 1;
    Mat4 view_proj_{1};
    Vec3 cam_pos_{0}, cam_fwd_{0, 0, 1};
    std::vector<DrawItem> opaque_, blended_;
    Vec4 planes_[6]{};
    bool projecting_ = false;  // inside draw_projectors
    mutable std::vector<Vec4> clip_scratch_;
    const Material* sky_ = nullptr;  // drawn after the opaque pieces
    std::vector<Vec3> footprint_;
    const Material* current_material_ = nullptr;
    const Renderer::Impl::MeshProgram* program_ = nullptr;
    int fog_mode_ = 0;
    bool material_set_ = false;
};

}  // namespace

// What the cameras draw this frame, out of the renderer's kept lists of what it can draw.
void gather(Renderer::Impl& m, Engine& engine, const std::vector<UiService::DrawItem>& ui_items,
            SceneLists& lists, std::vector<Camera*>& cameras) {
    const bool projectors = engine.service<RenderSettings>().projectors;
    const Renderer::Impl::Renderables& all = m.renderables_of(engine);
    auto live = [](const Component* c) { return c->alive() && c->is_active_and_enabled(); };
    for (MeshRenderer* r : all.renderers) {
        if (live(r) && r->visible()) lists.renderers.push_back(r);
    }
    for (ParticleSystem* ps : all.particles) {
        if (live(ps) && ps->particle_count() > 0) lists.particles.push_back(ps);
    }
    for (WorldText* t : all.world_texts) {
        if (live(t) && !t->text.empty()) lists.world_texts.push_back(t);
    }
    if (projectors) {
        for (Projector* p : all.projectors) {
            if (live(p) && p->material) lists.projectors.push_back(p);
        }
    }
    for (Camera* c : all.cameras) {
        if (live(c)) cameras.push_back(c);
    }
    for (Light* l : all.lights) {
        if (live(l) && l->type == LightType::Directional) {
            lists.first_directional = l;
            break;
        }
    }
    for (const UiService::DrawItem& item : ui_items) {
        if (item.canvas && !item.canvas->screen_space()) lists.world_ui.push_back(item);
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void draw_cameras(Renderer::Impl& m, FontLibrary& fonts, Engine& engine,
                  const std::vector<UiService::DrawItem>& ui_items, int w, int h) {
    SceneLists lists;
    std::vector<Camera*> cameras;
    gather(m, engine, ui_items, lists, cameras);
    // Render textures first, so a camera drawing to the screen can show what they captured.
    std::vector<Camera*> order;
    for (Camera* c : cameras) {
        if (c->target_texture) order.push_back(c);
    }
    for (Camera* c : cameras) {
        if (!c->target_texture) order.push_back(c);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.frame_fbo);
    glViewport(0, 0, w, h);
    if (order.empty() ||
        std::none_of(order.begin(), order.end(), [](Camera* c) { return !c->target_texture; })) {
        // Nothing draws the screen: it stays black, as a game without a camera looks.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : order) {
        CameraPass(m, fonts, engine, *c, w, h, lists).run();
        ++m.stats->cameras;
    }
}

}  // namespace pitlane::gl
