#include "platform/engine/render/static_batch.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <map>
#include <tuple>
#include <vector>

#include "platform/engine/core/engine.h"

namespace pitlane {

namespace {

// Pieces that may go into one batch: prop or not, closed or not, the same layer (cameras pick
// by layer), taking shadows or not, the same patch, and then the same look.
using BatchKey = std::tuple<bool, bool, int, bool, int, int>;

bool same_slot(const TextureSlot& a, const TextureSlot& b) {
    return a.texture == b.texture && a.texture_name == b.texture_name && a.offset == b.offset &&
           a.scale == b.scale;
}

// Scene builders often make a material per piece; two that say the same draw the same.
bool same_look(const Material& a, const Material& b) {
    if (&a == &b) return true;
    if (a.shader != b.shader || a.render_queue != b.render_queue) return false;
    if (a.floats() != b.floats() || a.colors() != b.colors()) return false;
    if (a.textures().size() != b.textures().size()) return false;
    for (auto ia = a.textures().begin(), ib = b.textures().begin(); ia != a.textures().end();
         ++ia, ++ib) {
        if (ia->first != ib->first || !same_slot(ia->second, ib->second)) return false;
    }
    return true;
}

struct Batch {
    std::shared_ptr<Material> material;
    std::vector<MeshRenderer*> pieces;
};

bool blends(const Material& m) {
    return m.render_queue >= 3000 || m.shader.find("Transparent") != std::string::npos ||
           m.shader.find("Fade") != std::string::npos || m.get_float("_Mode") >= 2;
}

bool batchable(const MeshRenderer& r) {
    // Scene builders call this before the pieces come to life: the switch is what counts.
    if (!r.enabled() || !r.mesh || r.mesh->vertex_count() == 0) return false;
    if (r.shared_materials.size() != 1 || !r.shared_materials[0]) return false;
    if (blends(*r.shared_materials[0])) return false;
    // Vertex colours with alpha blend as well.
    for (const Color& c : r.mesh->colors()) {
        if (c.a < 1) return false;
    }
    return true;
}

void collect(Transform& t, std::vector<MeshRenderer*>& out) {
    if (!t.object().active_self()) return;
    for (MeshRenderer* r : t.object().get_all<MeshRenderer>()) {
        if (batchable(*r)) out.push_back(r);
    }
    for (Transform* c : t.children()) collect(*c, out);
}

// `piece`'s triangles moved into world space and added to `into`.
void bake(const MeshRenderer& piece, std::vector<Vec3>& pos, std::vector<Vec3>& nrm,
          std::vector<Vec2>& uv, std::vector<Color>& col, std::vector<uint32_t>& idx) {
    const Mesh& m = *piece.mesh;
    const Mat4 model = piece.transform().world_matrix();
    const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(model));
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const uint32_t base = static_cast<uint32_t>(pos.size());
    const size_t n = m.positions().size();
    for (size_t i = 0; i < n; ++i) {
        pos.push_back(Vec3(model * Vec4(m.positions()[i], 1)));
        const Vec3 normal = i < m.normals().size() ? m.normals()[i] : Vec3(0, 1, 0);
        const Vec3 w = normal_matrix * normal;
        const float len = glm::length(w);
        nrm.push_back(len > 0 ? w / len : Vec3(0, 1, 0));
        uv.push_back(i < m.uvs().size() ? m.uvs()[i] : Vec2(0, 0));
        col.push_back(i < m.colors().size() ? m.colors()[i] : Color::white());
    }
    const auto& src = m.indices();
    for (size_t t = 0; t + 2 < src.size(); t += 3) {
        // A mirrored piece winds the other way round: swapped, its front faces stay in front.
        idx.push_back(base + src[t]);
        idx.push_back(base + src[t + (mirrored ? 2 : 1)]);
        idx.push_back(base + src[t + (mirrored ? 1 : 2)]);
    }
}

// One mesh of the pieces' triangles in world space, on an object of its own under `root`.
void make_batch(Engine& engine, SceneObject& root, const BatchKey& key, const Batch& b) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    for (MeshRenderer* piece : b.pieces) bake(*piece, pos, nrm, uv, col, idx);
    auto mesh = std::make_shared<Mesh>("StaticBatch " + b.material->name);
    mesh->set_positions(std::move(pos));
    mesh->set_normals(std::move(nrm));
    mesh->set_uvs(std::move(uv));
    mesh->set_colors(std::move(col));
    mesh->set_indices(std::move(idx));
    mesh->set_closed(std::get<1>(key));
    SceneObject* holder = engine.create_object("StaticBatch", nullptr);
    holder->set_layer(std::get<2>(key));
    // World-space vertices: the holder stays at the origin, under `root` for its lifetime and
    // its active flag.
    holder->transform().set_parent(&root.transform(), true);
    auto* r = holder->add<MeshRenderer>();
    r->mesh = mesh;
    r->set_shared_material(b.material);
    r->prop = std::get<0>(key);
    r->receive_shadows = std::get<3>(key);
    r->shadow_casting = b.pieces.front()->shadow_casting;
    for (MeshRenderer* piece : b.pieces) piece->set_enabled(false);
}

}  // namespace

StaticBatchResult batch_static(Engine& engine, SceneObject& root, const StaticBatchDef& def) {
    std::vector<MeshRenderer*> found;
    collect(root.transform(), found);
    std::map<BatchKey, std::vector<Batch>> groups;
    for (MeshRenderer* r : found) {
        const Vec3 p = r->transform().position();
        const int px = static_cast<int>(std::floor(p.x / def.patch_m));
        const int pz = static_cast<int>(std::floor(p.z / def.patch_m));
        const auto& mat = r->shared_materials[0];
        std::vector<Batch>& list =
            groups[{r->prop, r->mesh->closed(), r->object().layer(), r->receive_shadows, px, pz}];
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Batch& b) { return same_look(*b.material, *mat); });
        if (it == list.end()) it = list.insert(list.end(), Batch{mat, {}});
        it->pieces.push_back(r);
    }
    StaticBatchResult result;
    for (const auto& [key, list] : groups) {
        for (const Batch& b : list) {
            if (static_cast<int>(b.pieces.size()) < def.fewest_pieces) continue;
            make_batch(engine, root, key, b);
            result.pieces += static_cast<int>(b.pieces.size());
            ++result.batches;
        }
    }
    return result;
}

}  // namespace pitlane
