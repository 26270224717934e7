#include "vehicles/car_shadow.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

namespace {

std::shared_ptr<Material> shadow_material(const char* name) {
    auto m = Material::create("Unlit/Transparent", name);
    m->render_queue = 2900;  // before the other see-through things: it lies under them
    return m;
}

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain over `n` points (sorted in place); the hull goes counter-clockwise
// into `out`, and its size is returned.
template <size_t N, size_t M>
int convex_hull(std::array<Vec2, N>& p, int n, std::array<Vec2, M>& out) {
    std::sort(p.begin(), p.begin() + n,
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], p[i]) <= 0) --k;
        out[k++] = p[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(out[k - 2], out[k - 1], p[i]) <= 0) --k;
        out[k++] = p[i];
    }
    return std::max(k - 1, 0);
}

}  // namespace

ShadowDetail CarShadow::shown() const {
    return static_cast<ShadowDetail>(shown_);
}

void CarShadow::on_create() {
    SceneObject* s = engine().create_object("ShapedShadow", &transform());
    auto* r = s->add<MeshRenderer>();
    mesh_ = std::make_shared<Mesh>("ShapedShadow");
    r->mesh = mesh_;
    r->set_shared_material(shadow_material("CarShadowShaped"));
    r->shadow_casting = ShadowCasting::Off;
    r->receive_shadows = false;
    shaped_ = s;
    // A hull of kSupport corners and its feather: a centre, two rings.
    const size_t v = kSupport * 2 + 1;
    for (int side = 0; side < 2; ++side) {
        positions_.reserve(v);
        normals_.reserve(v);
        uvs_.reserve(v);
        colors_.reserve(v);
        indices_.reserve(kSupport * 9);
        if (side == 0) mesh_->swap_arrays(positions_, normals_, uvs_, colors_, indices_);
    }

    // The plain patch: an octagon of the footprint, drawn without a texture.
    SceneObject* p = engine().create_object("PlainShadow", &transform());
    auto* pr = p->add<MeshRenderer>();
    auto oct = std::make_shared<Mesh>("PlainShadow");
    std::vector<Vec3> pos{{0, 0.03f, 0}};
    std::vector<Color> col{{0, 0, 0, darkness * 0.8f}};
    std::vector<uint32_t> idx;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(22.5f + 45.0f * static_cast<float>(i));
        pos.push_back(
            {std::cos(a) * footprint_m.x * 0.5f, 0.03f, std::sin(a) * footprint_m.y * 0.5f});
        col.push_back({0, 0, 0, darkness * 0.8f});
        idx.insert(idx.end(),
                   {0u, static_cast<uint32_t>(1 + (i + 1) % 8), static_cast<uint32_t>(1 + i)});
    }
    oct->set_positions(std::move(pos));
    oct->set_colors(std::move(col));
    oct->set_indices(std::move(idx));
    pr->mesh = oct;
    pr->set_shared_material(shadow_material("CarShadowPlain"));
    pr->shadow_casting = ShadowCasting::Off;
    pr->receive_shadows = false;
    plain_ = p;
    p->set_active(false);
    s->set_active(false);
}

void CarShadow::gather_points() {
    gathered_ = true;
    // The car's farthest points in a spread of directions: their outline is the car's own
    // outline seen from any side, at a few dozen points instead of thousands.
    std::array<float, kSupport> best;
    best.fill(-1e30f);
    std::array<Vec3, kSupport> dirs, found{};
    for (int i = 0; i < kSupport; ++i) {
        const float z = 1 - (2 * static_cast<float>(i) + 1) / kSupport;
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const float a = 2.39996323f * static_cast<float>(i);  // the golden angle
        dirs[static_cast<size_t>(i)] = {r * std::cos(a), z, r * std::sin(a)};
    }
    const Mat4 to_car = glm::inverse(transform().world_matrix());
    for (MeshRenderer* mr : object().get_all_in_children<MeshRenderer>()) {
        const SceneObject& o = mr->object();
        if (!mr->mesh || &o == shaped_.get() || &o == plain_.get() || &o == soft.get()) continue;
        if (mr->shadow_casting == ShadowCasting::Off) continue;
        const Mat4 m = to_car * o.transform().world_matrix();
        for (const Vec3& lp : mr->mesh->positions()) {
            const Vec3 p = Vec3(m * Vec4(lp, 1));
            for (int i = 0; i < kSupport; ++i) {
                const float d = glm::dot(p, dirs[static_cast<size_t>(i)]);
                if (d > best[static_cast<size_t>(i)]) {
                    best[static_cast<size_t>(i)] = d;
                    found[static_cast<size_t>(i)] = p;
                }
            }
        }
    }
    points_.clear();
    for (int i = 0; i < kSupport; ++i) {
        if (best[static_cast<size_t>(i)] > -1e29f) points_.push_back(found[static_cast<size_t>(i)]);
    }
}

void CarShadow::on_late_frame() {
    const ShadowDetail want = engine().service<RenderSettings>().shadow_detail;
    if (!gathered_ && want == ShadowDetail::Shaped) gather_points();
    // Without points of its own (a car of no meshes yet) the shaped shadow falls back to soft.
    const ShadowDetail show =
        want == ShadowDetail::Shaped && points_.size() < 3 ? ShadowDetail::Soft : want;
    shown_ = static_cast<int>(show);
    if (SceneObject* s = soft.get()) s->set_active(show == ShadowDetail::Soft);
    if (SceneObject* p = plain_.get()) p->set_active(show == ShadowDetail::Plain);
    if (SceneObject* s = shaped_.get()) s->set_active(show == ShadowDetail::Shaped);
    if (show == ShadowDetail::Shaped) build_shaped();
}

void CarShadow::build_shaped() {
    const Transform& car = transform();
    // The sun's direction of travel, never so low that the outline runs off down the road.
    Vec3 d = default_sun_dir;
    if (const Light* sun = engine().service<RenderSettings>().sun.get()) d = sun->direction();
    if (glm::length(d) < 1e-4f) d = {0, -1, 0};
    d = glm::normalize(d);
    if (d.y > -0.45f) d = glm::normalize(Vec3(d.x, 0, d.z) * 0.9f + Vec3(0, -0.45f, 0));
    // The ground under the car; without one (a showroom floor of no collider) its own level.
    Vec3 g = car.position();
    Vec3 n = car.up();
    const Vec3 top = car.position() + Vec3(0, 1.5f, 0);
    if (auto hit = engine().physics().raycast(top, Vec3(0, -1, 0), 4.0f, kWheelGroundLayers)) {
        g = hit->point;
        n = hit->normal;
    }
    const float dn = glm::dot(d, n);
    if (std::abs(dn) < 1e-3f) return;
    // A flat frame on the ground: u and w span it.
    const Vec3 u = glm::normalize(glm::abs(n.x) < 0.9f ? glm::cross(n, Vec3(1, 0, 0))
                                                       : glm::cross(n, Vec3(0, 0, 1)));
    const Vec3 w = glm::cross(n, u);
    const Mat4 m = car.world_matrix();
    int count = 0;
    for (const Vec3& lp : points_) {
        const Vec3 p = Vec3(m * Vec4(lp, 1));
        const Vec3 q = p + d * (glm::dot(g - p, n) / dn);
        flat_[static_cast<size_t>(count++)] = {glm::dot(q - g, u), glm::dot(q - g, w)};
    }
    hull_count_ = convex_hull(flat_, count, hull_);
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    const int h = hull_count_;
    if (h >= 3) {
        Vec2 c{0, 0};
        for (int i = 0; i < h; ++i) c += hull_[static_cast<size_t>(i)];
        c /= static_cast<float>(h);
        const Vec3 lift = n * 0.035f;
        auto local = [&](Vec2 f) {
            return car.inverse_transform_point(g + u * f.x + w * f.y + lift);
        };
        const Vec3 up_local = glm::normalize(car.inverse_transform_direction(n));
        const Color core{0, 0, 0, darkness}, edge{0, 0, 0, 0};
        positions_.push_back(local(c));
        colors_.push_back(core);
        for (int i = 0; i < h; ++i) {
            const Vec2 p = hull_[static_cast<size_t>(i)];
            const Vec2 out = glm::length(p - c) > 1e-4f ? glm::normalize(p - c) : Vec2(0, 0);
            // The inner ring a little inside the outline, the outer one outside it, so the
            // edge is soft on both sides of where it falls.
            positions_.push_back(local(p - out * feather_m * 0.5f));
            positions_.push_back(local(p + out * feather_m * 0.5f));
            colors_.push_back(core);
            colors_.push_back(edge);
        }
        for (size_t i = 0; i < positions_.size(); ++i) {
            normals_.push_back(up_local);
            uvs_.push_back({0.5f, 0.5f});
        }
        for (int i = 0; i < h; ++i) {
            const auto a = static_cast<uint32_t>(1 + 2 * i);
            const auto b = static_cast<uint32_t>(1 + 2 * ((i + 1) % h));
            indices_.insert(indices_.end(), {0u, b, a, a, b, b + 1, a, b + 1, a + 1});
        }
    }
    mesh_->swap_arrays(positions_, normals_, uvs_, colors_, indices_);
}

}  // namespace pitlane::vehicles
