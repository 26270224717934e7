#include "platform/engine/render/mesh_append.h"

namespace pitlane {

namespace {

// `into` (one entry per vertex of the first `old_count` vertices, or empty) followed by `from`
// (one per vertex of the `add_count` new ones, or empty); a side that is missing is `fill`.
template <typename T>
std::vector<T> joined(const std::vector<T>& into, size_t old_count, const std::vector<T>& from,
                      size_t add_count, const T& fill) {
    std::vector<T> out;
    if (into.empty() && from.empty()) return out;
    out.reserve(old_count + add_count);
    if (into.empty()) {
        out.assign(old_count, fill);
    } else {
        out = into;
    }
    if (from.empty()) {
        out.insert(out.end(), add_count, fill);
    } else {
        out.insert(out.end(), from.begin(), from.end());
    }
    return out;
}

}  // namespace

void append_mesh(Mesh& target, const Mesh& source) {
    const size_t old_count = target.positions().size();
    const size_t add_count = source.positions().size();
    std::vector<Vec3> positions = target.positions();
    positions.insert(positions.end(), source.positions().begin(), source.positions().end());
    std::vector<uint32_t> indices = target.indices();
    indices.reserve(indices.size() + source.indices().size());
    const uint32_t base = static_cast<uint32_t>(old_count);
    for (uint32_t i : source.indices()) indices.push_back(base + i);

    std::vector<Vec3> normals =
        joined(target.normals(), old_count, source.normals(), add_count, Vec3(0, 1, 0));
    std::vector<Vec2> uvs = joined(target.uvs(), old_count, source.uvs(), add_count, Vec2(0, 0));
    std::vector<Color> colors =
        joined(target.colors(), old_count, source.colors(), add_count, Color::white());
    target.set_positions(std::move(positions));
    target.set_normals(std::move(normals));
    target.set_uvs(std::move(uvs));
    target.set_colors(std::move(colors));
    target.set_indices(std::move(indices));
}

}  // namespace pitlane
