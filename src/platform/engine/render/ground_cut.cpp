#include "platform/engine/render/ground_cut.h"

#include <algorithm>
#include <cmath>

namespace pitlane {

namespace {

struct CutGround {
    const CutGroundDef& def;
    const GroundCoverTest& cover;
    std::vector<Vec3> pos;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;

    void split(Vec2 c, float half) {
        // Wholly outside the extent: nothing to draw.
        if (c.x + half <= def.min_xz.x || c.x - half >= def.max_xz.x ||
            c.y + half <= def.min_xz.y || c.y - half >= def.max_xz.y) {
            return;
        }
        const GroundCover k = cover(c, half * std::sqrt(2.0f));
        if (k == GroundCover::Hidden) return;
        if (k == GroundCover::Clear || 2 * half <= def.cell_m * 1.01f) {
            quad(c, half);
            return;
        }
        const float h = half * 0.5f;
        for (Vec2 o : {Vec2{-h, -h}, Vec2{h, -h}, Vec2{-h, h}, Vec2{h, h}}) split(c + o, h);
    }

    void quad(Vec2 c, float half) {
        const float x0 = std::max(c.x - half, def.min_xz.x),
                    x1 = std::min(c.x + half, def.max_xz.x);
        const float z0 = std::max(c.y - half, def.min_xz.y),
                    z1 = std::min(c.y + half, def.max_xz.y);
        if (x0 >= x1 || z0 >= z1) return;
        const uint32_t base = static_cast<uint32_t>(pos.size());
        for (Vec2 p : {Vec2{x0, z0}, Vec2{x0, z1}, Vec2{x1, z1}, Vec2{x1, z0}}) {
            pos.push_back({p.x, def.y, p.y});
            uv.push_back(p / def.tile_m);
        }
        // Clockwise seen from above in a left-handed space faces up.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

}  // namespace

std::shared_ptr<Mesh> build_cut_ground(const CutGroundDef& def, const GroundCoverTest& cover) {
    CutGround g{def, cover, {}, {}, {}};
    const Vec2 size = def.max_xz - def.min_xz;
    float side = std::max(def.cell_m, 0.1f);
    while (side < std::max(size.x, size.y)) side *= 2;
    g.split(def.min_xz + Vec2(side * 0.5f), side * 0.5f);
    auto mesh = std::make_shared<Mesh>("Ground");
    const size_t n = g.pos.size();
    mesh->set_positions(std::move(g.pos));
    mesh->set_normals(std::vector<Vec3>(n, Vec3(0, 1, 0)));
    mesh->set_uvs(std::move(g.uv));
    mesh->set_indices(std::move(g.idx));
    return mesh;
}

GroundCover cover_by_rects(const std::vector<GroundRect>& rects, Vec2 c, float r, float overlap_m) {
    bool touched = false;
    for (const GroundRect& rect : rects) {
        const Vec2 d = c - rect.centre_xz;
        // Far apart: neither hidden nor touched, and no angles to work out (a town holds
        // hundreds of these, asked about for every square of the tree).
        const float reach = r + glm::length(rect.half_m);
        if (glm::dot(d, d) > reach * reach) continue;
        const float a = glm::radians(rect.yaw_deg);
        // Into the rectangle's own axes: its z runs along (sin a, cos a), its x along
        // (cos a, -sin a).
        const Vec2 local{d.x * std::cos(a) - d.y * std::sin(a),
                         d.x * std::sin(a) + d.y * std::cos(a)};
        const Vec2 far = glm::abs(local) + Vec2(r);
        if (far.x <= rect.half_m.x - overlap_m && far.y <= rect.half_m.y - overlap_m) {
            return GroundCover::Hidden;
        }
        const Vec2 near = glm::abs(local) - Vec2(r);
        if (near.x < rect.half_m.x && near.y < rect.half_m.y) touched = true;
    }
    return touched ? GroundCover::Partly : GroundCover::Clear;
}

}  // namespace pitlane
