/*
 * Fills primitive meshes and does the CPU-side work behind drawing: mesh arrays, texture pixels,
 * material properties, camera and projector matrices, particles and scene-wide settings. No draw
 * call is issued here; mesh edits call mark_modified and accepted pixels raise version_, so a
 * change can be noticed elsewhere. Cameras enter the engine's CameraList in on_create and leave it
 * in on_destroy, and the static lookups walk that list. A particle system goes from on_enable
 * through prepare and play, after which on_frame drives simulate, which moves, expires and spawns
 * particles. Space is left-handed throughout, with clip depth from -1 to 1.
 */
#include "platform/engine/render/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/tags.h"

namespace pitlane {

// ---------------------------------------------------------------------------------------------
// Mesh

namespace {

// The vectors p, n and uv grow in step through vertex(), so one index is valid in all three.
// Pushing to one of them directly would shift every later attribute.
struct MeshBuilder {
    std::vector<Vec3> p, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;

    uint32_t vertex(Vec3 pos, Vec3 normal, Vec2 tex) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<uint32_t>(p.size() - 1);
    }
    // Corners counter-clockwise seen from the front in a right-handed picture are clockwise
    // in our left-handed one; the renderer treats clockwise as front, so a, b, c, d go
    // clockwise as seen from where `normal` points.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
        // Each quad gets four vertices of its own, so its normal stays flat and is not blended
        // with a neighbouring face. The texture runs up from a to b and across from a to d; the
        // two triangles share the a-c diagonal.
        const uint32_t i0 = vertex(a, normal, {0, 0});
        const uint32_t i1 = vertex(b, normal, {0, 1});
        const uint32_t i2 = vertex(c, normal, {1, 1});
        const uint32_t i3 = vertex(d, normal, {1, 0});
        idx.insert(idx.end(), {i0, i1, i2, i0, i2, i3});
    }
};

// A cube of side 1 around the origin. Six quads with unshared corners make 24 vertices and 36
// indices, because a corner needs a different normal on each of its three faces.
void build_box(MeshBuilder& b) {
    const float h = 0.5f;
    // Each face: lower left, upper left, upper right, lower right as seen from outside.
    b.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // front (-z)
    b.quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // back (+z)
    b.quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
    b.quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
    b.quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
    b.quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
}

// A 10 by 10 square on the ground, visible from above: (b - a) × (c - a) comes out along +y, which
// matches the normal.
void build_plane(MeshBuilder& b) {
    const float h = 5;
    b.quad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
}

void build_quad(MeshBuilder& b) {
    const float h = 0.5f;
    b.quad({-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
}

// Rings run from the south pole (phi 0, y = -0.5) to the north pole. Each has 25 vertices for 24
// segments: the last repeats the first position so u can reach 1 instead of jumping back to 0.
// Indices count from 0, so the builder must be empty on entry.
void build_sphere(MeshBuilder& b) {
    constexpr int kRings = 12, kSegments = 24;
    const float r = 0.5f;
    for (int i = 0; i <= kRings; ++i) {
        const float v = static_cast<float>(i) / kRings;
        const float phi = v * glm::pi<float>();
        for (int j = 0; j <= kSegments; ++j) {
            const float u = static_cast<float>(j) / kSegments;
            const float theta = u * glm::two_pi<float>();
            const Vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                         std::sin(phi) * std::sin(theta)};
            b.vertex(n * r, n, {u, v});
        }
    }
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            // Vertex a sits on ring i and c directly above it on ring i + 1; with i = 1, j = 0
            // that is 25 and 50. At the poles one triangle of each pair collapses to practically
            // no area, which does no harm to the outline.
            const uint32_t a = static_cast<uint32_t>(i * (kSegments + 1) + j);
            const uint32_t c = a + kSegments + 1;
            b.idx.insert(b.idx.end(), {a, c, c + 1, a, c + 1, a + 1});
        }
    }
}

// Radius 0.5 and height 2, since h is half the height. The caps do not reuse the side's rim
// vertices: the side needs normals pointing outwards and the caps need them along y, or the edge
// would be shaded as if rounded.
void build_cylinder(MeshBuilder& b) {
    constexpr int kSegments = 24;
    const float r = 0.5f, h = 1;
    const uint32_t side = static_cast<uint32_t>(b.p.size());
    for (int j = 0; j <= kSegments; ++j) {
        const float u = static_cast<float>(j) / kSegments;
        const float theta = u * glm::two_pi<float>();
        const Vec3 n{std::cos(theta), 0, std::sin(theta)};
        b.vertex({n.x * r, -h, n.z * r}, n, {u, 0});
        b.vertex({n.x * r, h, n.z * r}, n, {u, 1});
    }
    for (int j = 0; j < kSegments; ++j) {
        // Side vertices lie in bottom, top pairs, so a is the bottom of column j, a + 1 its top,
        // and a + 2 and a + 3 the same for the next column.
        const uint32_t a = side + static_cast<uint32_t>(j * 2);
        b.idx.insert(b.idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? h : -h;
        const Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        const uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= kSegments; ++j) {
            const float theta = static_cast<float>(j) / kSegments * glm::two_pi<float>();
            b.vertex({std::cos(theta) * r, y, std::sin(theta) * r}, n,
                     {0.5f + std::cos(theta) * 0.5f, 0.5f + std::sin(theta) * 0.5f});
        }
        for (int j = 0; j < kSegments; ++j) {
            const uint32_t a = centre + 1 + static_cast<uint32_t>(j);
            // Growing theta turns from +x towards +z, which is counter-clockwise seen from above
            // and clockwise seen from below. The top cap therefore swaps its last two indices to
            // stay front-facing.
            if (cap) {
                b.idx.insert(b.idx.end(), {centre, a + 1, a});
            } else {
                b.idx.insert(b.idx.end(), {centre, a, a + 1});
            }
        }
    }
}

}  // namespace

// Custom yields an empty mesh named "Mesh", ready to be filled through the setters.
std::shared_ptr<Mesh> Mesh::primitive(PrimitiveKind kind) {
    MeshBuilder b;
    const char* name = "Mesh";
    switch (kind) {
        case PrimitiveKind::Box:
            build_box(b), name = "Cube";
            break;
        case PrimitiveKind::Cylinder:
            build_cylinder(b), name = "Cylinder";
            break;
        case PrimitiveKind::Sphere:
            build_sphere(b), name = "Sphere";
            break;
        case PrimitiveKind::Plane:
            build_plane(b), name = "Plane";
            break;
        case PrimitiveKind::Quad:
            build_quad(b), name = "Quad";
            break;
        case PrimitiveKind::Custom:
            break;
    }
    auto m = std::make_shared<Mesh>(name);
    // The fields are written directly because set_positions would turn the kind back into Custom.
    m->kind_ = kind;
    m->positions_ = std::move(b.p);
    m->normals_ = std::move(b.n);
    m->uvs_ = std::move(b.uv);
    m->indices_ = std::move(b.idx);
    return m;
}

// New positions make the mesh Custom, as its shape no longer follows from a primitive kind. Call
// this before set_indices, which checks each triangle against the positions present at that
// moment.
void Mesh::set_positions(std::vector<Vec3> p) {
    positions_ = std::move(p);
    kind_ = PrimitiveKind::Custom;
    mark_modified();
}

void Mesh::set_normals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    mark_modified();
}

void Mesh::set_uvs(std::vector<Vec2> uv) {
    uvs_ = std::move(uv);
    mark_modified();
}

void Mesh::set_colors(std::vector<Color> c) {
    colors_ = std::move(c);
    mark_modified();
}

// Keeps whole triangles whose three indices are in range and logs once if anything was left out.
// With 4 vertices, {0, 1, 2, 0, 2, 4, 1} keeps 0, 1, 2; the second triangle goes because 4 is past
// the end, and the lone 1 because it completes no triangle.
void Mesh::set_indices(std::vector<uint32_t> idx) {
    const size_t n = positions_.size();
    std::vector<uint32_t> kept;
    kept.reserve(idx.size());
    bool dropped = false;
    // Written as t + 2 < size because size() - 2 would wrap round to a huge number for an empty
    // list.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (idx[t] >= n || idx[t + 1] >= n || idx[t + 2] >= n) {
            dropped = true;
            continue;
        }
        kept.insert(kept.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    if (dropped || idx.size() % 3 != 0) {
        log_error("Mesh " + name_ + ": triangles outside the vertex list were dropped");
    }
    indices_ = std::move(kept);
    mark_modified();
}

// Sums face normals at each vertex and then normalises, so vertices shared by several triangles
// come out smooth and unshared ones flat. The cross product's length is twice the triangle's area,
// which gives large faces more weight. Indices are not checked here and must be in range.
void Mesh::recalculate_normals() {
    std::vector<Vec3> n(positions_.size(), Vec3{0, 0, 0});
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const Vec3& a = positions_[indices_[t]];
        const Vec3& b = positions_[indices_[t + 1]];
        const Vec3& c = positions_[indices_[t + 2]];
        // Clockwise front faces in a left-handed space: (b - a) × (c - a) points out.
        const Vec3 face = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) n[indices_[t + k]] += face;
    }
    for (Vec3& v : n) {
        const float len = glm::length(v);
        // A vertex used by no triangle, or only by ones without area, has a zero sum; it gets
        // straight up instead of a division by zero.
        v = len > 0 ? v / len : Vec3{0, 1, 0};
    }
    normals_ = std::move(n);
    mark_modified();
}

// Trades storage with the caller, who gets the old arrays back and can refill them without
// allocating anew. Unlike set_indices this checks nothing, so the caller must keep each index
// below the position count.
void Mesh::swap_arrays(std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                       std::vector<Vec2>& uvs, std::vector<Color>& colors,
                       std::vector<uint32_t>& indices) {
    positions_.swap(positions);
    normals_.swap(normals);
    uvs_.swap(uvs);
    colors_.swap(colors);
    indices_.swap(indices);
    kind_ = PrimitiveKind::Custom;
    mark_modified();
}

void Mesh::clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    kind_ = PrimitiveKind::Custom;
    mark_modified();
}

// Walks every vertex on each call, as no result is cached, so keep it out of tight loops. An empty
// mesh gives the origin, which cannot be told from a single vertex there.
Vec3 Mesh::bounds_min() const {
    if (positions_.empty()) return {0, 0, 0};
    Vec3 m = positions_[0];
    for (const Vec3& p : positions_) m = glm::min(m, p);
    return m;
}

Vec3 Mesh::bounds_max() const {
    if (positions_.empty()) return {0, 0, 0};
    Vec3 m = positions_[0];
    for (const Vec3& p : positions_) m = glm::max(m, p);
    return m;
}

// ---------------------------------------------------------------------------------------------
// Textures

Texture::Texture(std::string n, int w, int h, TextureFormat f)
    : name(std::move(n)), width(w), height(h), format(f) {}

int Texture::channels() const {
    switch (format) {
        case TextureFormat::RGB8:
            return 3;
        case TextureFormat::RGBA8:
            return 4;
        case TextureFormat::R8:
            return 1;
    }
    return 4;
}

// Expects tightly packed rows with no padding: 4 by 2 in RGB8 needs exactly 24 bytes. On a
// mismatch the old pixels and version_ stay as they were. A negative side counts as 0, so only an
// empty vector fits then.
bool Texture::set_pixels(std::vector<uint8_t> pixels) {
    const size_t want = static_cast<size_t>(std::max(width, 0)) *
                        static_cast<size_t>(std::max(height, 0)) * static_cast<size_t>(channels());
    if (pixels.size() != want) {
        log_error("Texture " + name + ": pixel data does not match its size");
        return false;
    }
    pixels_ = std::move(pixels);
    ++version_;
    return true;
}

RenderTexture::RenderTexture(int w, int h, int depth, TextureFormat f)
    : Texture("RenderTexture", w, h, f), depth_bits(depth) {}

// ---------------------------------------------------------------------------------------------
// Material

Material::Material(std::string shader_name, std::string material_name)
    : name(std::move(material_name)), shader(std::move(shader_name)) {}

std::shared_ptr<Material> Material::create(std::string shader_name, std::string material_name) {
    return std::make_shared<Material>(std::move(shader_name), std::move(material_name));
}

// The property maps are duplicated, so edits to the copy do not reach the original, while the
// textures themselves stay shared through their pointers. Copying a copy appends the suffix again.
std::shared_ptr<Material> Material::copy() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

bool Material::has_property(std::string_view prop) const {
    return colors_.contains(prop) || floats_.contains(prop) || textures_.contains(prop);
}

// An unset colour reads as white and an unset float as 0, without adding an entry; has_property
// tells unset from set to that value.
Color Material::get_color(std::string_view prop) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::set_color(std::string_view prop, const Color& c) {
    // Looking up first means a std::string key is built only when the property is new, not on each
    // update.
    auto it = colors_.find(prop);
    if (it == colors_.end()) {
        colors_.emplace(std::string(prop), c);
    } else {
        it->second = c;
    }
}

float Material::get_float(std::string_view prop) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::set_float(std::string_view prop, float v) {
    auto it = floats_.find(prop);
    if (it == floats_.end()) {
        floats_.emplace(std::string(prop), v);
    } else {
        it->second = v;
    }
}

// The writing side's access: a missing slot is created. Setting just an offset or a name is
// therefore enough for has_property to report the texture property, even though its texture
// pointer is still unset.
TextureSlot& Material::slot(std::string_view prop) {
    auto it = textures_.find(prop);
    if (it == textures_.end()) it = textures_.emplace(std::string(prop), TextureSlot{}).first;
    return it->second;
}

const TextureSlot& Material::get_texture_slot(std::string_view prop) const {
    // Reads of a missing slot share this one default object, so a getter never grows the map and
    // the returned reference stays valid.
    static const TextureSlot kEmpty{};
    auto it = textures_.find(prop);
    return it == textures_.end() ? kEmpty : it->second;
}

std::shared_ptr<Texture> Material::get_texture(std::string_view prop) const {
    return get_texture_slot(prop).texture;
}

void Material::set_texture(std::string_view prop, std::shared_ptr<Texture> t) {
    slot(prop).texture = std::move(t);
}

void Material::set_texture_name(std::string_view prop, std::string texture_name) {
    slot(prop).texture_name = std::move(texture_name);
}

Vec2 Material::get_texture_offset(std::string_view prop) const {
    return get_texture_slot(prop).offset;
}

void Material::set_texture_offset(std::string_view prop, Vec2 offset) {
    slot(prop).offset = offset;
}

Vec2 Material::get_texture_scale(std::string_view prop) const {
    return get_texture_slot(prop).scale;
}

void Material::set_texture_scale(std::string_view prop, Vec2 scale) {
    slot(prop).scale = scale;
}

// ---------------------------------------------------------------------------------------------
// MeshRenderer

std::shared_ptr<Material> MeshRenderer::shared_material() const {
    return shared_materials.empty() ? nullptr : shared_materials.front();
}

// Replaces the first slot only. Its instanced_ flag is cleared because the new material belongs to
// others too; without that, the next material() call would hand out the shared object for editing.
void MeshRenderer::set_shared_material(std::shared_ptr<Material> m) {
    if (shared_materials.empty()) {
        shared_materials.push_back(std::move(m));
    } else {
        shared_materials.front() = std::move(m);
    }
    if (!instanced_.empty()) instanced_.front() = false;
}

// Gives a material private to this renderer, but goes through materials(), so the other filled
// slots are turned into copies as well. Use shared_material() to look without copying.
std::shared_ptr<Material> MeshRenderer::material() {
    if (shared_materials.empty()) return nullptr;
    materials();
    return shared_materials.front();
}

// Copies each shared material the first time it is asked for and marks its slot, so later calls
// return the same copies. Empty slots are skipped unmarked and get their copy once filled. The
// resize gives slots added since the last call a false flag.
const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    instanced_.resize(shared_materials.size(), false);
    for (size_t i = 0; i < shared_materials.size(); ++i) {
        if (instanced_[i] || !shared_materials[i]) continue;
        shared_materials[i] = shared_materials[i]->copy();
        instanced_[i] = true;
    }
    return shared_materials;
}

bool MeshRenderer::visible() const {
    return is_active_and_enabled() && mesh && mesh->vertex_count() > 0;
}

// ---------------------------------------------------------------------------------------------
// Camera

void Camera::on_create() {
    // The list holds a raw pointer, so the removal in on_destroy must always pair with this or
    // lookups would touch a dead camera.
    engine().service<CameraList>().cameras_.push_back(this);
}

void Camera::on_destroy() {
    std::erase(engine().service<CameraList>().cameras_, this);
}

// With several active cameras carrying the tag, the first in the list wins, whatever its depth.
// Returns null when there is none, so callers must check.
Camera* Camera::main(const Engine& engine) {
    // Asked for every frame by some components: a look through the cameras only.
    for (Camera* c : const_cast<Engine&>(engine).service<CameraList>().cameras()) {
        if (c->alive() && c->enabled() && c->object().active_in_hierarchy() &&
            c->compare_tag(builtin_tags::kMainCamera)) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::all(const Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : const_cast<Engine&>(engine).service<CameraList>().cameras()) {
        if (c->alive() && c->enabled() && c->object().active_in_hierarchy()) out.push_back(c);
    }
    // Lower depth comes first. The stable sort keeps cameras of equal depth in list order, so
    // their order does not flicker between frames.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Size of the viewport's part of the target texture, or of the screen if there is none: 1280 wide
// with a viewport width of 0.5 gives 640. The floor of 1 keeps aspect() from dividing by zero.
int Camera::pixel_width() const {
    const int w = target_texture ? target_texture->width : engine().input().screen_width();
    return std::max(1, static_cast<int>(std::lround(w * viewport.width)));
}

int Camera::pixel_height() const {
    const int h = target_texture ? target_texture->height : engine().input().screen_height();
    return std::max(1, static_cast<int>(std::lround(h * viewport.height)));
}

float Camera::aspect() const {
    return static_cast<float>(pixel_width()) / static_cast<float>(pixel_height());
}

// Built from position and rotation only, so scaling the camera's object does not distort the view.
Mat4 Camera::world_to_camera_matrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), transform().position());
    m *= glm::mat4_cast(transform().rotation());
    return glm::inverse(m);
}

// orthographic_size is half the visible height: size 5 at aspect 2 shows 10 units up and down and
// 20 across.
Mat4 Camera::default_projection_matrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographic_size;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, near_clip, far_clip);
    }
    return glm::perspectiveLH_NO(glm::radians(vertical_fov_deg()), a, near_clip, far_clip);
}

// Below the given aspect the vertical angle is widened so that the horizontal view stays as wide
// as it was at that aspect. For 60 degrees, a limit of 1.6 and an aspect of 0.8, tan(30°) doubles
// to about 1.155, giving about 98.2 degrees. The cap of 170 wins over keeping the sides. The
// negated tests also send NaN to the plain field_of_view.
float Camera::vertical_fov_deg() const {
    const float a = aspect();
    if (!(keep_sides_down_to_aspect > 0) || !(a > 0) || a >= keep_sides_down_to_aspect) {
        return field_of_view;
    }
    const float half = std::tan(glm::radians(field_of_view) * 0.5f) * keep_sides_down_to_aspect / a;
    return std::min(170.0f, glm::degrees(2 * std::atan(half)));
}

Mat4 Camera::projection_matrix() const {
    return projection_override_ ? *projection_override_ : default_projection_matrix();
}

// x and y are pixels from the bottom left of the whole target, with the viewport offset added; z
// is the depth along the view axis, as screen_to_world_point expects it. Behind a perspective
// camera x and y still come out, but mirrored, so check for a negative z.
Vec3 Camera::world_to_screen_point(const Vec3& world) const {
    const Vec4 view = world_to_camera_matrix() * Vec4(world, 1);
    const Vec4 clip = projection_matrix() * view;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc{clip.x / w, clip.y / w};
    const float px = (ndc.x * 0.5f + 0.5f) * static_cast<float>(pixel_width());
    const float py = (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixel_height());
    const int full_w = target_texture ? target_texture->width : engine().input().screen_width();
    const int full_h = target_texture ? target_texture->height : engine().input().screen_height();
    return {px + viewport.x * static_cast<float>(full_w),
            py + viewport.y * static_cast<float>(full_h), view.z};
}

Vec3 Camera::screen_to_world_point(const Vec3& screen) const {
    const int full_w = target_texture ? target_texture->width : engine().input().screen_width();
    const int full_h = target_texture ? target_texture->height : engine().input().screen_height();
    const float sx = screen.x - viewport.x * static_cast<float>(full_w);
    const float sy = screen.y - viewport.y * static_cast<float>(full_h);
    const Vec2 ndc{sx / static_cast<float>(pixel_width()) * 2 - 1,
                   sy / static_cast<float>(pixel_height()) * 2 - 1};
    // Find the clip-space point whose camera-space depth is screen.z: project that depth to get
    // its clip z and w, then undo the projection.
    const Mat4 proj = projection_matrix();
    const Vec4 depth_clip = proj * Vec4(0, 0, screen.z, 1);
    const float w = depth_clip.w;
    // Multiplying by w reverses the perspective divide: at depth 10 the default perspective gives
    // w = 10, so an ndc x of 0.5 becomes 5. In the default orthographic case w is 1 and nothing
    // changes.
    const Vec4 clip{ndc.x * w, ndc.y * w, depth_clip.z, w};
    Vec4 view = glm::inverse(proj) * clip;
    if (std::abs(view.w) > 1e-12f) view /= view.w;
    const Vec4 world = glm::inverse(world_to_camera_matrix()) * Vec4(Vec3(view), 1);
    return Vec3(world);
}

// The origin lies on the near plane, not at the camera, which also suits orthographic views where
// rays are parallel. If both points coincide, the camera's forward direction is used.
Ray Camera::screen_point_to_ray(Vec2 screen) const {
    const Vec3 a = screen_to_world_point({screen.x, screen.y, near_clip});
    const Vec3 b = screen_to_world_point({screen.x, screen.y, far_clip});
    const Vec3 d = b - a;
    const float len = glm::length(d);
    return {a, len > 0 ? d / len : transform().forward()};
}

// ---------------------------------------------------------------------------------------------
// Projector

namespace {

// A half-space dot(n, p) + d >= 0 as (n, d).
using Plane = Vec4;

// Cuts the segment a..b down to the part inside every plane; false when nothing is left.
bool clip_segment(Vec3& a, Vec3& b, const Plane* planes, int count) {
    // t0 and t1 bound the surviving part as fractions of a..b. For x from 0 to 4 with planes x >=
    // 1 and x <= 3, they become 0.25 and 0.75, leaving 1 to 3. When false is returned, a and b are
    // untouched.
    float t0 = 0, t1 = 1;
    const Vec3 d = b - a;
    for (int i = 0; i < count; ++i) {
        const Vec3 n{planes[i]};
        const float start = glm::dot(n, a) + planes[i].w;
        const float rate = glm::dot(n, d);
        // A segment parallel to the plane never crosses it, so it is wholly in or out, and
        // dividing by its rate would blow up.
        if (std::abs(rate) < 1e-12f) {
            if (start < 0) return false;
            continue;
        }
        const float t = -start / rate;
        // A positive rate means the segment is entering the half-space, so the crossing raises the
        // start; a negative one means it is leaving and lowers the end.
        if (rate > 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    const Vec3 from = a;
    a = from + d * t0;
    b = from + d * t1;
    return true;
}

std::array<Vec3, 8> box_corners(const Vec3& lo, const Vec3& hi) {
    std::array<Vec3, 8> c;
    // Bits 0, 1 and 2 of the index pick the high side in x, y and z; corner 5 is high x, low y,
    // high z. Corners one bit apart share an edge, which add_clipped_edges relies on.
    for (int i = 0; i < 8; ++i) {
        c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    }
    return c;
}

// Adds what is left of each of the twelve edges of `corners` inside `planes`.
void add_clipped_edges(const std::array<Vec3, 8>& corners, const Plane* planes, int count,
                       std::vector<Vec3>& out) {
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            // Starting only from the end where the bit is clear visits each edge once instead of
            // twice.
            if (i & bit) continue;
            Vec3 a = corners[i], b = corners[i | bit];
            if (!clip_segment(a, b, planes, count)) continue;
            out.push_back(a);
            out.push_back(b);
        }
    }
}

}  // namespace

Mat4 Projector::world_to_projector_matrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), transform().position());
    m *= glm::mat4_cast(transform().rotation());
    return glm::inverse(m);
}

Mat4 Projector::projection_matrix() const {
    const float a = aspect_ratio > 0 ? aspect_ratio : 1;
    if (orthographic) {
        const float h = orthographic_size;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, near_clip, far_clip);
    }
    return glm::perspectiveLH_NO(glm::radians(field_of_view), a, near_clip, far_clip);
}

// A set bit in ignore_layers shuts its layer out: a mask of 4 excludes layer 2. The range test
// comes first because shifting by 32 or more is undefined; layers outside 0 to 31 count as
// projected onto.
bool Projector::projects_onto(int layer) const {
    return layer < 0 || layer >= 32 || (ignore_layers & (1u << static_cast<unsigned>(layer))) == 0;
}

// Collects world-space points spanning the overlap of the projector's volume and the box lo..hi.
// They come in no useful order and may repeat where edges meet. False means no overlap, with
// points left empty.
bool Projector::footprint(const Vec3& lo, const Vec3& hi, std::vector<Vec3>& points) const {
    points.clear();
    const Mat4 clip = projection_matrix() * world_to_projector_matrix();
    const Mat4 to_world = glm::inverse(clip);
    // Every corner of the shared part lies on an edge of one box where it crosses the other,
    // so clipping both boxes' edges against each other finds them all.
    std::array<Vec3, 8> volume;
    for (int i = 0; i < 8; ++i) {
        const Vec4 p = to_world * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
        // Undoing a perspective projection leaves w other than 1, so the divide is needed to get
        // real positions. The corner numbering matches box_corners.
        volume[i] = Vec3(p) / p.w;
    }
    // Flat pieces (a ground plane) have no thickness: a hair of slack keeps them in.
    constexpr float kSlack_m = 1e-3f;
    // Each plane reads as a distance inside one face: the first holds while x >= lo.x - 0.001.
    // Ground with lo.y equal to hi.y thus becomes a layer 2 mm thick.
    const Plane box_planes[6] = {{1, 0, 0, kSlack_m - lo.x}, {-1, 0, 0, hi.x + kSlack_m},
                                 {0, 1, 0, kSlack_m - lo.y}, {0, -1, 0, hi.y + kSlack_m},
                                 {0, 0, 1, kSlack_m - lo.z}, {0, 0, -1, hi.z + kSlack_m}};
    add_clipped_edges(volume, box_planes, 6, points);
    // The volume's sides, from the rows of its clip matrix: w ± x >= 0 and so on.
    const glm::mat4 t = glm::transpose(clip);
    Plane volume_planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                              t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // These normals are not of unit length, so the slack is scaled by each one's length to mean
    // the same distance in the world as for the box planes.
    for (Plane& p : volume_planes) p.w += kSlack_m * glm::length(Vec3(p));
    add_clipped_edges(box_corners(lo, hi), volume_planes, 6, points);
    return !points.empty();
}

// ---------------------------------------------------------------------------------------------
// ParticleSystem

template <typename F>
void ParticleSystem::for_tree(bool with_children, F&& f) {
    if (!with_children) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : object().get_all_in_children<ParticleSystem>(true)) f(*p);
}

// A paused system just resumes with its clock intact, a running one is left alone, and a stopped
// one starts a new cycle. The burst fires at that start only; the wrap of a looping cycle in
// simulate does not repeat it.
void ParticleSystem::play(bool with_children) {
    for_tree(with_children, [](ParticleSystem& p) {
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_) return;
        p.prepare();
        p.playing_ = true;
        p.cycle_time_ = 0;
        p.emit_accumulator_ = 0;
        if (p.burst_count > 0) p.emit(p.burst_count);
    });
}

// Without clear_particles the live ones keep moving until they expire. paused_ must be reset too,
// as simulate returns early while it is set.
void ParticleSystem::stop(bool with_children, bool clear_particles) {
    for_tree(with_children, [clear_particles](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        if (clear_particles) p.particles_.clear();
    });
}

void ParticleSystem::pause(bool with_children) {
    for_tree(with_children, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::clear(bool with_children) {
    for_tree(with_children, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i) spawn_one();
}

// Reserves room up front so that spawning rarely has to reallocate mid-play. A burst of 10, 20 per
// second and a lifetime of 1.5 give 20 + 30 + 1 = 51, limited by max_particles.
void ParticleSystem::prepare() {
    // A burst may come again while the last one still fades.
    const double alive = 2.0 * std::max(burst_count, 0) +
                         std::ceil(static_cast<double>(std::max(emission_rate, 0.0f)) *
                                   std::max(start_lifetime, 0.0f)) +
                         1;
    const auto peak = static_cast<size_t>(
        std::clamp(alive, 0.0, static_cast<double>(std::max(max_particles, 0))));
    if (particles_.capacity() < peak) particles_.reserve(peak);
}

void ParticleSystem::spawn_one() {
    // A full system drops the new particle silently instead of replacing an old one.
    if (static_cast<int>(particles_.size()) >= max_particles) return;
    Random& rnd = engine().random();
    Vec3 pos{0, 0, 0};
    Vec3 dir{0, 0, 1};
    switch (shape) {
        case ParticleShape::Sphere: {
            // A direction uniform over the sphere from two draws.
            const float z = rnd.range(-1.0f, 1.0f);
            const float a = rnd.range(0.0f, glm::two_pi<float>());
            // s is the radius of the sphere's slice at height z: 0.6 gives 0.8. The max keeps
            // rounding from putting a negative number under the root.
            const float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
            pos = dir * (shape_radius * rnd.value());
            break;
        }
        case ParticleShape::Cone: {
            // The cone opens along +z. The same angle a serves direction and start position, so
            // particles lean away from the axis and do not cross it.
            const float spread = glm::radians(shape_angle) * rnd.value();
            const float a = rnd.range(0.0f, glm::two_pi<float>());
            dir = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a),
                   std::cos(spread)};
            // The root evens out the density over the disc: half the radius encloses a quarter of
            // the area, so a draw of 0.25 must map to 0.5.
            const float r = shape_radius * std::sqrt(rnd.value());
            pos = {r * std::cos(a), r * std::sin(a), 0};
            break;
        }
        case ParticleShape::Box:
            pos = {rnd.range(-0.5f, 0.5f) * shape_box.x, rnd.range(-0.5f, 0.5f) * shape_box.y,
                   rnd.range(-0.5f, 0.5f) * shape_box.z};
            break;
    }
    Particle p;
    // World particles are placed once at birth and do not follow the object afterwards; the others
    // stay in its local coordinates.
    if (simulation_space == SimulationSpace::World) {
        p.position = transform().transform_point(pos);
        p.velocity = transform().transform_direction(dir) * start_speed;
    } else {
        p.position = pos;
        p.velocity = dir * start_speed;
    }
    p.color = start_color;
    p.size = start_size;
    p.lifetime = p.remaining = std::max(start_lifetime, 1e-4f);
    particles_.push_back(p);
}

// Expired particles are removed before spawning, which frees their places under max_particles. New
// ones are first moved in the next step.
void ParticleSystem::simulate(float dt) {
    if (paused_ || dt <= 0) return;
    const Vec3 gravity = Vec3{0, -9.81f, 0} * gravity_modifier;
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.remaining -= dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remaining <= 0; });
    if (!playing_) return;
    cycle_time_ += dt;
    // The fraction carries over between frames, so the rate holds at any frame rate: 30 per second
    // at 0.02 s adds 0.6, giving no particle, then one with 0.2 left over.
    emit_accumulator_ += static_cast<double>(emission_rate) * dt;
    while (emit_accumulator_ >= 1) {
        emit_accumulator_ -= 1;
        spawn_one();
    }
    if (cycle_time_ >= duration) {
        if (looping) {
            // Keeps the overshoot instead of restarting at 0: 5.1 in a 5 second cycle goes on at
            // 0.1. The lower bound avoids fmod by zero, which would give NaN.
            cycle_time_ = std::fmod(cycle_time_, std::max(duration, 1e-4f));
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::on_create() {}

void ParticleSystem::on_enable() {
    prepare();
    // Only this system is started; child systems start from their own on_enable. One still marked
    // as playing carries on without a new burst.
    if (play_on_awake && !playing_) play(false);
}

void ParticleSystem::on_frame() {
    simulate(time().delta_time);
}

// ---------------------------------------------------------------------------------------------
// RenderSettings

void RenderSettings::scene_unloaded(Engine& engine) {
    // Quality is the player's choice and outlives scenes; the rest is scene content.
    RenderSettings fresh(engine);
    // Whatever is not copied here falls back to its default on unload, so a new quality setting
    // has to be added to this list to survive a scene change.
    fresh.anti_aliasing = anti_aliasing;
    fresh.anisotropic_filtering = anisotropic_filtering;
    fresh.texture_mip_limit = texture_mip_limit;
    fresh.projectors = projectors;
    fresh.prop_distance_m = prop_distance_m;
    fresh.shadow_detail = shadow_detail;
    *this = fresh;
}

}  // namespace pitlane
