/*
 * Builds meshes from outlines and merges placed copies into larger ones. lathe_mesh() turns a
 * profile about the x axis and loft_mesh() runs a skin through cross-sections along z; both lay
 * down rows of vertices and let band() stitch neighbouring rows, which works only if the two rows
 * have the same count. append_transformed() moves a copy of a mesh by a matrix, such as one from
 * placement(), and passes it to append_mesh().
 */
#include "platform/engine/render/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/render/mesh_append.h"

namespace pitlane {

namespace {

constexpr float kPi = 3.14159265358979f;

// Triangles between two rows of `n` vertices starting at a and b.
void band(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t n, bool closed) {
    // A closed row also joins its last vertex to its first: with n = 4 that is 4 quads instead of
    // 3. An open row needs at least one vertex, or the unsigned n - 1 wraps round.
    const uint32_t last = closed ? n : n - 1;
    for (uint32_t i = 0; i < last; ++i) {
        const uint32_t j = (i + 1) % n;
        // Both triangles share the diagonal from a + i to b + j and wind the same way; swapping a
        // and b would turn the whole band over.
        idx.insert(idx.end(), {a + i, b + i, b + j, a + i, b + j, a + j});
    }
}

}  // namespace

// In the profile, x runs along the axle and y is the radius. With under two points or three
// segments the mesh comes back named but empty.
std::shared_ptr<Mesh> lathe_mesh(std::string name, const std::vector<Vec2>& profile, int segments) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    if (profile.size() < 2 || segments < 3) return mesh;
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    const auto n = static_cast<uint32_t>(segments);
    // Each band has its own two rows, so that the profile's corners stay sharp.
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vec2 p0 = profile[k], p1 = profile[k + 1];
        // A repeated point gives a band of no length, whose direction cannot be normalized.
        if (p0 == p1) continue;
        // The band's normal in the profile plane: perpendicular to the segment, away from the axle.
        Vec2 d = glm::normalize(p1 - p0);
        Vec2 pn{-d.y, d.x};
        // Of the two perpendiculars, takes the one pointing away from the axle. A flat disc has no
        // such side, so it faces away from x = 0: from (0.1, 0.2) to (0.1, 0.3) pn starts as (-1,
        // 0) and is flipped to (1, 0). The profile's direction thus leaves the normals alone, but
        // it does decide the winding from band().
        if (pn.y < 0 || (pn.y == 0 && ((p0.x + p1.x) * pn.x < 0))) pn = -pn;
        const auto base = static_cast<uint32_t>(pos.size());
        for (const Vec2& p : {p0, p1}) {
            for (uint32_t s = 0; s < n; ++s) {
                const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(n);
                const float c = std::cos(a), si = std::sin(a);
                pos.push_back({p.x, p.y * c, p.y * si});
                nrm.push_back(glm::normalize(Vec3{pn.x, pn.y * c, pn.y * si} + Vec3{1e-6f, 0, 0}));
                // A flat projection along the axle: radius 1 just fills the texture. It repeats
                // after a full turn, so the row needs no doubled vertex at the seam.
                uv.push_back({0.5f + 0.5f * c * p.y, 0.5f + 0.5f * si * p.y});
            }
        }
        band(idx, base, base + n, n, true);
    }
    mesh->set_positions(std::move(pos));
    mesh->set_normals(std::move(nrm));
    mesh->set_uvs(std::move(uv));
    mesh->set_indices(std::move(idx));
    return mesh;
}

namespace {

// The ring of one station: around from the bottom middle, rounded corners.
std::vector<Vec2> ring(const LoftStation& s, int corner_steps) {
    const float h = std::max(1e-3f, s.top - s.bottom);
    const float w = std::max(1e-3f, std::min(s.half_width_bottom, s.half_width_top));
    // The radius may not exceed half the height or the narrower half width, and 0.98 leaves a
    // short straight piece between corners. Height 1, half widths 0.8 and 0.6 and round 0.5 give
    // 0.5 * 0.5 * 0.98 = 0.245.
    const float r = std::clamp(s.round, 0.0f, 1.0f) * std::min(h * 0.5f, w) * 0.98f;
    std::vector<Vec2> pts;
    // Corner centres: bottom right, top right, top left, bottom left.
    const Vec2 centres[4] = {{s.half_width_bottom - r, s.bottom + r},
                             {s.half_width_top - r, s.top - r},
                             {-s.half_width_top + r, s.top - r},
                             {-s.half_width_bottom + r, s.bottom + r}};
    // Each corner sweeps a quarter turn from its start angle, so the points run on in one
    // direction round the ring.
    const float start[4] = {-kPi / 2, 0, kPi / 2, kPi};
    pts.push_back({0, s.bottom});
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= corner_steps; ++k) {
            const float a =
                start[c] + (kPi / 2) * static_cast<float>(k) / static_cast<float>(corner_steps);
            pts.push_back(centres[c] + r * Vec2{std::cos(a), std::sin(a)});
        }
        if (c == 1) pts.push_back({0, s.top});
    }
    // The count is 4 * (corner_steps + 1) + 2 whatever the station's shape, 18 for three steps;
    // loft_mesh() relies on this to join the rings.
    return pts;
}

}  // namespace

std::shared_ptr<Mesh> loft_mesh(std::string name, const std::vector<LoftStation>& stations,
                                int corner_steps) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    if (stations.size() < 2) return mesh;
    std::vector<LoftStation> st = stations;
    // Sorts a copy by z, since stations out of order would fold the skin back and turn its winding
    // over.
    std::stable_sort(st.begin(), st.end(),
                     [](const LoftStation& a, const LoftStation& b) { return a.z < b.z; });
    corner_steps = std::max(1, corner_steps);
    std::vector<Vec3> pos;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    const float z0 = st.front().z, z1 = st.back().z;
    uint32_t n = 0;
    for (size_t i = 0; i < st.size(); ++i) {
        const std::vector<Vec2> r = ring(st[i], corner_steps);
        n = static_cast<uint32_t>(r.size());
        const auto base = static_cast<uint32_t>(pos.size());
        for (uint32_t k = 0; k < n; ++k) {
            pos.push_back({r[k].x, r[k].y, st[i].z});
            uv.push_back({static_cast<float>(k) / static_cast<float>(n),
                          (st[i].z - z0) / std::max(1e-3f, z1 - z0)});
        }
        // The previous ring lies just before this one, n vertices back.
        if (i > 0) band(idx, base - n, base, n, true);
    }
    // The two ends: a fan from the middle of each, with their own vertices for a hard edge.
    for (const size_t end : {size_t{0}, st.size() - 1}) {
        const std::vector<Vec2> r = ring(st[end], corner_steps);
        const auto centre = static_cast<uint32_t>(pos.size());
        const LoftStation& s = st[end];
        pos.push_back({0, (s.bottom + s.top) * 0.5f, s.z});
        uv.push_back({0.5f, 0.5f});
        for (const Vec2& p : r) {
            pos.push_back({p.x, p.y, s.z});
            uv.push_back({0.5f + p.x, p.y});
        }
        for (uint32_t k = 0; k < n; ++k) {
            idx.insert(idx.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % n});
        }
    }
    mesh->set_positions(std::move(pos));
    mesh->set_uvs(std::move(uv));
    mesh->set_indices(std::move(idx));
    // Has to follow the positions and indices, from which the normals are worked out.
    mesh->recalculate_normals();
    return mesh;
}

void append_transformed(Mesh& target, const Mesh& source, const Mat4& m) {
    Mesh moved;
    std::vector<Vec3> pos = source.positions();
    std::vector<Vec3> nrm = source.normals();
    // The inverse transpose keeps normals perpendicular under uneven scaling: with scale (2, 1,
    // 1), (1, 1, 0) becomes (0.5, 1, 0) before normalizing. It needs an invertible matrix, so no
    // axis may be scaled to zero.
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
    for (Vec3& p : pos) p = Vec3(m * Vec4(p, 1));
    for (Vec3& n : nrm) n = glm::normalize(nm * n);
    moved.set_positions(std::move(pos));
    moved.set_normals(std::move(nrm));
    moved.set_uvs(source.uvs());
    moved.set_colors(source.colors());
    moved.set_indices(source.indices());
    append_mesh(target, moved);
}

// Applied from right to left: scale, then turn, then move, so the position is not scaled.
// Unrotated, with scale 2 and position (5, 0, 0), the point (1, 0, 0) lands at x = 7.
Mat4 placement(Vec3 position, Vec3 euler_deg, Vec3 scale) {
    return glm::translate(Mat4(1), position) * glm::mat4_cast(euler_to_quat(euler_deg)) *
           glm::scale(Mat4(1), scale);
}

}  // namespace pitlane
