/*
 * Wheels append sections through AddSkidMark, which writes the ring and raises a flag; the late
 * frame then rebuilds the whole mesh once, however many sections came in. The indices handed out
 * keep counting up and are reduced to a slot only on access, which is how the rebuild can tell
 * that a predecessor has been overwritten.
 */
#include "vehicles/skidmarks.h"

#include <algorithm>

#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

void Skidmarks::on_create() {
    skidmarks.assign(static_cast<size_t>(std::max(maxMarks, 1)), MarkSection{});
    auto* renderer = object().get<MeshRenderer>();
    if (!renderer) renderer = object().add<MeshRenderer>();
    if (!renderer->mesh) renderer->mesh = std::make_shared<Mesh>("Skidmarks");
    mesh_ = renderer->mesh;
    renderer->shadow_casting = ShadowCasting::Off;
    // Four vertices and six indices per section at most, reserved on both sides of the swap.
    const size_t v = skidmarks.size() * 4;
    // The first pass reserves one set of arrays and swaps it into the mesh; the second reserves
    // the set that came back.
    for (int side = 0; side < 2; ++side) {
        positions_.reserve(v);
        normals_.reserve(v);
        uvs_.reserve(v);
        colors_.reserve(v);
        indices_.reserve(skidmarks.size() * 6);
        if (side == 0) mesh_->swap_arrays(positions_, normals_, uvs_, colors_, indices_);
    }
}

int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    // The -1 returned here also works as the next call's lastIndex, where it starts a new strip.
    if (intensity < 0) return -1;
    const int ring = static_cast<int>(skidmarks.size());
    if (ring == 0) return -1;
    MarkSection& cur = skidmarks[static_cast<size_t>(numMarks % ring)];
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& last = skidmarks[static_cast<size_t>(lastIndex % ring)];
        // The cross product of the travel and the normal points across the strip. It vanishes when
        // the wheel has not moved, and then the side stays zero instead of dividing by zero, which
        // gives a section without width.
        Vec3 side = glm::cross(cur.pos - last.pos, normal);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(0, 0, 0);
        cur.posl = cur.pos + side * markWidth * 0.5f;
        cur.posr = cur.pos - side * markWidth * 0.5f;
        cur.tangent = Vec4(side, 1);
        if (last.lastIndex == -1) {
            last.tangent = cur.tangent;
            last.posl = cur.pos + side * markWidth * 0.5f;
            last.posr = cur.pos - side * markWidth * 0.5f;
        }
    }
    const int written = numMarks;
    ++numMarks;
    updated = true;
    return written;
}

void Skidmarks::on_late_frame() {
    if (!updated) return;
    updated = false;
    rebuild_mesh();
}

void Skidmarks::rebuild_mesh() {
    // These hold what the last swap took out of the mesh; clearing drops the contents but keeps
    // the memory.
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    const int ring = static_cast<int>(skidmarks.size());
    uint32_t k = 0;
    for (int i = 0; i < numMarks && i < ring; ++i) {
        const MarkSection& c = skidmarks[static_cast<size_t>(i)];
        // Only sections whose predecessor is still in the ring.
        if (c.lastIndex == -1 || c.lastIndex <= numMarks - ring) continue;
        const MarkSection& l = skidmarks[static_cast<size_t>(c.lastIndex % ring)];
        positions_.insert(positions_.end(), {l.posl, l.posr, c.posl, c.posr});
        normals_.insert(normals_.end(), {l.normal, l.normal, c.normal, c.normal});
        const Color lc{0, 0, 0, l.intensity}, cc{0, 0, 0, c.intensity};
        colors_.insert(colors_.end(), {lc, lc, cc, cc});
        uvs_.insert(uvs_.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)});
        // k and k + 1 are the predecessor's left and right edges, k + 2 and k + 3 this section's.
        // Both triangles wind the same way, so the quad faces one side.
        indices_.insert(indices_.end(), {k, k + 2, k + 1, k + 2, k + 3, k + 1});
        k += 4;
    }
    quads_ = static_cast<int>(k / 4);
    mesh_->swap_arrays(positions_, normals_, uvs_, colors_, indices_);
}

}  // namespace pitlane::vehicles
