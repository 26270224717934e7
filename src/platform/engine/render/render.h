// Render data: what the scene looks like, as plain data that components change and a renderer
// only reads. Nothing here draws; the OpenGL backend walks these components each frame.
//
//   Mesh          shared geometry (a primitive or built by a component), versioned for re-upload
//   Texture       pixels or a name; RenderTexture is a camera target
//   Material      shader name plus named colour / float / texture properties; shared by pointer,
//                 copied for per-object instances
//   MeshRenderer  mesh + materials on an object
//   Light, Camera, Projector, ParticleSystem  components
//   RenderSettings  engine service: ambient light, fog, sky, sun, quality switches
//
// Space is the engine's: left-handed, y up, z forward. A camera looks along its +z. Screen
// points are pixels from the bottom left of the camera's target (the window or its texture).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ray.h"
#include "platform/engine/core/rect.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class Engine;

// ---------------------------------------------------------------------------------------------
// Geometry

enum class PrimitiveKind { Custom, Box, Cylinder, Sphere, Plane, Quad };

// Vertex arrays share one index: positions[i], normals[i], uvs[i], colors[i]. Empty normals, uvs
// or colors mean "none" (the renderer uses up, zero and white). Indices are triangles.
//
// Every change bumps version(), so a renderer that cached an upload re-sends it. Components that
// rebuild a mesh every frame (a track, skid marks) just set the arrays again.
class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    // Unit-sized primitives centred on the origin: box 1×1×1, sphere of diameter 1, cylinder of
    // diameter 1 and height 2, plane 10×10 facing up, quad 1×1 facing -z (towards a camera at -z).
    static std::shared_ptr<Mesh> primitive(PrimitiveKind kind);

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    PrimitiveKind kind() const { return kind_; }
    // Closed surfaces (the box, sphere and cylinder, or a mesh made of them) show only their
    // front faces; other built meshes (tracks, marks, panels) may wind either way and are drawn
    // from both sides.
    bool closed() const {
        return closed_ || kind_ == PrimitiveKind::Box || kind_ == PrimitiveKind::Sphere ||
               kind_ == PrimitiveKind::Cylinder;
    }
    void set_closed(bool c) { closed_ = c; }

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int vertex_count() const { return static_cast<int>(positions_.size()); }
    int triangle_count() const { return static_cast<int>(indices_.size() / 3); }

    void set_positions(std::vector<Vec3> p);
    void set_normals(std::vector<Vec3> n);
    void set_uvs(std::vector<Vec2> uv);
    void set_colors(std::vector<Color> c);
    // Indices that point past the vertices are dropped with their triangle (one error line).
    void set_indices(std::vector<uint32_t> i);
    // Flat-shaded-per-face normals averaged per vertex.
    void recalculate_normals();
    // Empties every array (the mesh stays the same object, so renderers keep it).
    void clear();
    // Trades all five arrays with the caller's (indices unchecked): a component that rebuilds
    // a mesh often keeps both sides' memory and allocates nothing once they are big enough.
    void swap_arrays(std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                     std::vector<Vec2>& uvs, std::vector<Color>& colors,
                     std::vector<uint32_t>& indices);

    // Axis-aligned bounds of the positions in the mesh's own space.
    Vec3 bounds_min() const;
    Vec3 bounds_max() const;

    uint64_t version() const { return version_; }
    void mark_modified() { ++version_; }

  private:
    std::string name_;
    PrimitiveKind kind_ = PrimitiveKind::Custom;
    bool closed_ = false;
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    uint64_t version_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Textures

enum class TextureFormat { RGB8, RGBA8, R8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// Either a name the renderer knows (a built-in or generated image) or pixels of our own, rows
// from the bottom up. The renderer re-uploads when version() changes.
class Texture {
  public:
    Texture() = default;
    Texture(std::string name, int width, int height, TextureFormat format = TextureFormat::RGBA8);
    virtual ~Texture() = default;

    std::string name;
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA8;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    bool mipmaps = false;

    int channels() const;
    // Empty until set: a named texture carries no pixels of its own.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Must hold width × height × channels bytes; anything else is refused (one error line).
    bool set_pixels(std::vector<uint8_t> pixels);
    uint64_t version() const { return version_; }

  private:
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

// A texture a camera draws into.
class RenderTexture : public Texture {
  public:
    RenderTexture(int width, int height, int depth_bits = 24,
                  TextureFormat format = TextureFormat::RGBA8);
    int depth_bits = 24;    // 0: no depth buffer
    int anti_aliasing = 1;  // samples per pixel: 1, 2, 4 or 8
};

// A picture for UI images: a texture (or a texture name) and the part of it shown.
struct Sprite {
    std::string name;                  // what the renderer looks up when `texture` is empty
    std::shared_ptr<Texture> texture;  // e.g. a captured screenshot
    Rect rect{0, 0, 1, 1};             // in texture space 0..1
    Vec2 pivot{0.5f, 0.5f};
    bool empty() const { return name.empty() && !texture; }
};

// ---------------------------------------------------------------------------------------------
// Materials

struct TextureSlot {
    std::shared_ptr<Texture> texture;
    std::string texture_name;  // a named texture when `texture` is empty
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

// A shader name plus named properties. Shared by pointer: changing a shared material changes
// every renderer that uses it; copy() makes an instance of one's own.
class Material {
  public:
    explicit Material(std::string shader = "Standard", std::string name = {});

    std::string name;
    std::string shader;
    int render_queue = 2000;  // lower draws first; 3000 and above are transparent

    static std::shared_ptr<Material> create(std::string shader, std::string name = {});
    // An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> copy() const;

    bool has_property(std::string_view prop) const;

    // Colours. A missing colour reads as white.
    Color get_color(std::string_view prop) const;
    void set_color(std::string_view prop, const Color& c);
    Color color() const { return get_color("_Color"); }
    void set_color(const Color& c) { set_color("_Color", c); }

    // Floats. A missing float reads as 0.
    float get_float(std::string_view prop) const;
    void set_float(std::string_view prop, float v);

    // Textures with offset and scale. A missing slot reads as empty with offset 0, scale 1.
    const TextureSlot& get_texture_slot(std::string_view prop) const;
    std::shared_ptr<Texture> get_texture(std::string_view prop) const;
    void set_texture(std::string_view prop, std::shared_ptr<Texture> t);
    void set_texture_name(std::string_view prop, std::string texture_name);
    Vec2 get_texture_offset(std::string_view prop) const;
    void set_texture_offset(std::string_view prop, Vec2 offset);
    Vec2 get_texture_scale(std::string_view prop) const;
    void set_texture_scale(std::string_view prop, Vec2 scale);
    Vec2 main_texture_offset() const { return get_texture_offset("_MainTex"); }
    void set_main_texture_offset(Vec2 o) { set_texture_offset("_MainTex", o); }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

  private:
    TextureSlot& slot(std::string_view prop);
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
};

// ---------------------------------------------------------------------------------------------
// Components

enum class ShadowCasting { Off, On, TwoSided, ShadowsOnly };

// Draws `mesh` at its object's world matrix with one material per sub-mesh (one sub-mesh today,
// so materials beyond the first are drawn over it in order, as extra passes).
class MeshRenderer : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> shared_materials;
    ShadowCasting shadow_casting = ShadowCasting::On;
    bool receive_shadows = true;
    // Scenery detail (a tree, a lamp post, a parked car): drawn only nearer to the camera than
    // RenderSettings::prop_distance_m, which the graphics quality sets.
    bool prop = false;

    std::string type_name() const override { return "MeshRenderer"; }

    // The first shared material (null when there is none).
    std::shared_ptr<Material> shared_material() const;
    void set_shared_material(std::shared_ptr<Material> m);
    // This renderer's own instance of the first material: on first use the shared one is
    // copied and the copy replaces it, so later changes touch this renderer only.
    std::shared_ptr<Material> material();
    // The same for every slot.
    const std::vector<std::shared_ptr<Material>>& materials();
    // Seen by a camera: enabled, on an active object, with a mesh.
    bool visible() const;

  private:
    std::vector<bool> instanced_;
};

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;       // point and spot
    float spot_angle = 30;  // full cone angle in degrees
    LightShadows shadows = LightShadows::None;
    float shadow_strength = 1;
    LayerMask culling_mask = kAllLayers;

    std::string type_name() const override { return "Light"; }
    // Directional and spot lights shine along their object's +z.
    Vec3 direction() const { return transform().forward(); }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    float field_of_view = 60;  // vertical, degrees
    // On a screen narrower than this shape (width / height) the view opens up and down instead
    // of losing its sides: what a 16:9 screen shows from side to side stays in sight at 4:3.
    // 0: the vertical view is `field_of_view` whatever the shape.
    float keep_sides_down_to_aspect = 0;
    float near_clip = 0.3f;
    float far_clip = 1000;
    bool orthographic = false;
    float orthographic_size = 5;  // half the view height in world units
    float depth = 0;              // lower draws first
    CameraClearFlags clear_flags = CameraClearFlags::Skybox;
    Color background_color{0.19f, 0.30f, 0.47f, 0};
    LayerMask culling_mask = kAllLayers;
    Rect viewport{0, 0, 1, 1};                      // normalised part of the target drawn into
    std::shared_ptr<RenderTexture> target_texture;  // none: the screen
    // Draw everything with this shader (empty: each material's own); objects whose material
    // has no matching sub-shader tag are left out by the renderer.
    std::string replacement_shader;
    std::string replacement_tag;
    // Front faces become back faces while this camera draws (mirrored projections).
    bool invert_culling = false;

    std::string type_name() const override { return "Camera"; }

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main(const Engine& engine);
    // Every enabled camera on an active object, by depth (creation order among equals).
    static std::vector<Camera*> all(const Engine& engine);

    // Size of what it draws into, in pixels (the viewport part of the screen or texture).
    int pixel_width() const;
    int pixel_height() const;
    float aspect() const;

    // Camera space: +z ahead, +x right, +y up; no scale.
    Mat4 world_to_camera_matrix() const;
    // Maps camera space to clip space (OpenGL depth range). An override wins until reset.
    Mat4 projection_matrix() const;
    Mat4 default_projection_matrix() const;
    // The vertical view in degrees on the present screen shape (see keep_sides_down_to_aspect).
    float vertical_fov_deg() const;
    void set_projection_matrix(const Mat4& m) { projection_override_ = m; }
    void reset_projection_matrix() { projection_override_.reset(); }
    bool has_projection_override() const { return projection_override_.has_value(); }

    // Pixels from the bottom left of the target; z is the distance ahead of the camera in
    // world units (negative behind it).
    Vec3 world_to_screen_point(const Vec3& world) const;
    // The inverse for a screen point at distance z ahead.
    Vec3 screen_to_world_point(const Vec3& screen) const;
    // From the near plane through the pixel, away from the camera.
    Ray screen_point_to_ray(Vec2 screen) const;
    void set_replacement_shader(std::string shader, std::string tag) {
        replacement_shader = std::move(shader);
        replacement_tag = std::move(tag);
    }
    void reset_replacement_shader() {
        replacement_shader.clear();
        replacement_tag.clear();
    }

  protected:
    void on_create() override;
    void on_destroy() override;

  private:
    std::optional<Mat4> projection_override_;
};

// The cameras that exist, in the order they came to be. Several components ask for the main
// camera every frame; a walk over every component of a map for it cost a third of a frame.
class CameraList : public EngineService {
  public:
    explicit CameraList(Engine&) {}
    const std::vector<Camera*>& cameras() const { return cameras_; }

  private:
    friend class Camera;
    std::vector<Camera*> cameras_;
};

// Projects `material` (a shadow or a decal) along its object's +z onto what lies below it.
class Projector : public Component {
  public:
    bool orthographic = true;
    float orthographic_size = 10;
    float aspect_ratio = 1;
    float field_of_view = 60;
    float near_clip = 0.1f;
    float far_clip = 100;
    std::shared_ptr<Material> material;
    LayerMask ignore_layers = 0;

    std::string type_name() const override { return "Projector"; }

    // Projector space: +z along the projection, +x right, +y up; no scale.
    Mat4 world_to_projector_matrix() const;
    // Projector space to clip space: what it reaches has x, y and z in -1..1.
    Mat4 projection_matrix() const;
    // Objects on `layer` are projected onto unless the layer is ignored.
    bool projects_onto(int layer) const;
    // Where the projector's volume meets the world-space box [lo, hi]: fills `points` (cleared
    // first) with points whose bounds hold all of the part they share, and says whether they
    // meet at all. The renderer turns these into the screen rectangle it redraws.
    bool footprint(const Vec3& lo, const Vec3& hi, std::vector<Vec3>& points) const;
};

// ---------------------------------------------------------------------------------------------
// Particles

enum class ParticleShape { Sphere, Cone, Box };
enum class SimulationSpace { Local, World };

struct Particle {
    Vec3 position{0, 0, 0};  // in the simulation space
    Vec3 velocity{0, 0, 0};
    Color color = Color::white();
    float size = 1;
    float lifetime = 1;   // total seconds
    float remaining = 1;  // seconds left
};

// A simple CPU particle effect: emits at `emission_rate` per second (plus bursts on play) from a
// shape, moves particles by velocity and gravity on scaled time, and keeps them as a list that
// the renderer draws as camera-facing quads. Randomness comes from the engine's generator, so a
// seeded run repeats exactly. play() and stop() reach child particle systems too.
class ParticleSystem : public Component {
  public:
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool play_on_awake = true;
    float start_lifetime = 5;
    float start_speed = 5;
    float start_size = 1;
    Color start_color = Color::white();
    float gravity_modifier = 0;
    int max_particles = 1000;
    float emission_rate = 10;  // particles per second
    int burst_count = 0;       // particles emitted at once when playback starts
    ParticleShape shape = ParticleShape::Cone;
    float shape_angle = 25;   // cone half angle, degrees
    float shape_radius = 1;   // sphere and cone radius
    Vec3 shape_box{1, 1, 1};  // box size
    SimulationSpace simulation_space = SimulationSpace::Local;
    std::shared_ptr<Material> material;

    std::string type_name() const override { return "ParticleSystem"; }

    void play(bool with_children = true);
    // Stops emitting; particles alive fade out on their own unless `clear` is set.
    void stop(bool with_children = true, bool clear = false);
    void pause(bool with_children = true);
    void clear(bool with_children = true);
    // Emits n particles at once.
    void emit(int n);
    // Makes room for as many particles as these settings can have alive at once, so that the
    // first emission of a pooled effect does not allocate mid-game. Playing does it too.
    void prepare();
    bool is_playing() const { return playing_ && !paused_; }
    bool is_paused() const { return paused_; }
    bool is_emitting() const { return playing_ && !paused_; }
    // Playing, or not yet finished fading out.
    bool is_alive() const { return is_playing() || !particles_.empty(); }
    int particle_count() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float playback_time() const { return static_cast<float>(cycle_time_); }

    // Advances by dt seconds (on_frame does this with the scaled frame time).
    void simulate(float dt);

  protected:
    void on_create() override;
    void on_enable() override;
    void on_frame() override;
    // For effects that move their particles their own way (smoke that grows, sparks that
    // fade): the list the renderer draws.
    std::vector<Particle>& particle_store() { return particles_; }

  private:
    template <typename F>
    void for_tree(bool with_children, F&& f);
    void spawn_one();
    bool playing_ = false;
    bool paused_ = false;
    double cycle_time_ = 0;
    double emit_accumulator_ = 0;
    std::vector<Particle> particles_;
};

// ---------------------------------------------------------------------------------------------
// Scene-wide lighting and quality

enum class AmbientMode { Skybox, Trilight, Flat };
// How cars' shadows are drawn: shaped like the car, cast along the sun (HIGH); a soft oval
// (MEDIUM); a plain, smaller dark patch without a texture (LOW).
enum class ShadowDetail { Shaped, Soft, Plain };
enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public EngineService {
  public:
    explicit RenderSettings(Engine&) {}

    AmbientMode ambient_mode = AmbientMode::Skybox;
    Color ambient_sky_color{0.21f, 0.23f, 0.26f, 1};  // also the flat ambient colour
    Color ambient_equator_color{0.11f, 0.11f, 0.12f, 1};
    Color ambient_ground_color{0.05f, 0.04f, 0.03f, 1};
    float ambient_intensity = 1;

    bool fog = false;
    Color fog_color{0.5f, 0.5f, 0.5f, 1};
    FogMode fog_mode = FogMode::ExponentialSquared;
    float fog_density = 0.01f;
    float fog_start_distance = 0;
    float fog_end_distance = 300;

    std::shared_ptr<Material> skybox;  // none: cameras clear to their background colour
    Ref<Light> sun;

    // Quality switches the renderer honours where it can; they survive scene loads.
    int anti_aliasing = 0;  // samples: 0 (off), 2, 4, 8
    bool anisotropic_filtering = false;
    int texture_mip_limit = 0;  // skip this many top mip levels (2 = quarter resolution)
    bool projectors = true;     // projected shadows and decals
    float prop_distance_m = 0;  // props (MeshRenderer::prop) farther away are not drawn; 0: all
    ShadowDetail shadow_detail = ShadowDetail::Shaped;  // the cars' shadows

    // The flat ambient colour is the sky colour.
    Color ambient_light() const { return ambient_sky_color; }
    void set_ambient_light(const Color& c) { ambient_sky_color = c; }

    // Lighting belongs to the scene: a new scene starts from the defaults (quality stays).
    void scene_unloaded(Engine&) override;
};

}  // namespace pitlane
