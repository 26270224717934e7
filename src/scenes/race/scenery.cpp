#include "scenes/race/scenery.h"

#include <vector>

#include "platform/art/art_pack.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "race/track_path.h"
#include "race/track_scenery.h"
#include "scenes/content/race_tracks.h"
#include "settings/graphics_quality.h"

namespace pitlane::scenes {
using pitlane::race::build_scenery;
using pitlane::race::SceneryDef;
using pitlane::race::TrackPath;
using pitlane::race::TreeKind;
using pitlane::settings::GraphicsQuality;
using pitlane::settings::Quality;

namespace {

constexpr float kDetailTile_m = 4;  // one repeat of the detail picture

// Trees of the art pack: the picture, how tall it stands and its width for that height.
std::vector<TreeKind> tree_kinds() {
    struct Row {
        const char* file;
        float height_m;
        float aspect;
    };
    static constexpr Row kRows[] = {{"textures/veg/fir.png", 12, 0.6f},
                                    {"textures/veg/birch.png", 10, 0.7f},
                                    {"textures/veg/green-tree.png", 9, 1.0f},
                                    {"textures/veg/bush.png", 3, 1.4f}};
    std::vector<TreeKind> kinds;
    for (const Row& r : kRows) {
        if (auto tex = art::texture(r.file)) kinds.push_back({tex, r.height_m, r.aspect});
    }
    return kinds;
}

// Less scenery at the lower qualities: fewer and shallower woods, fewer boards.
SceneryDef scenery_for(Quality q, const TrackDef& def, int index) {
    SceneryDef s{.road_width_m = def.road_width_m, .seed = static_cast<unsigned>(index * 7919 + 1)};
    switch (q) {
        case Quality::High:
            s.tree_every_m = 20;
            s.rows = 2;
            s.depth_m = 60;
            s.boards = 10;
            break;
        case Quality::Medium:
            s.tree_every_m = 32;
            s.rows = 1;
            s.depth_m = 35;
            s.boards = 6;
            break;
        case Quality::Low:
            s.tree_every_m = 36;
            s.rows = 1;
            s.depth_m = 25;
            s.boards = 3;
            s.grandstand = false;
            break;
    }
    return s;
}

void texture_road(SceneObject& level) {
    Transform* road = level.transform().find("Road");
    if (!road) return;
    auto* r = road->object().get<MeshRenderer>();
    if (!r || !r->mesh) return;
    // Mapped from above: the road lies nearly flat, and a planar map needs no path distance.
    std::vector<Vec2> uv;
    for (const Vec3& p : r->mesh->positions())
        uv.push_back({p.x / kDetailTile_m, p.z / kDetailTile_m});
    r->mesh->set_uvs(std::move(uv));
    auto m = r->material();
    m->set_color({0.33f, 0.33f, 0.35f, 1});
    if (auto detail = art::texture("textures/detail.jpg")) {
        m->set_texture("_MainTex", detail);
    } else {
        m->set_texture_name("_MainTex", "Asphalt");
    }
}

}  // namespace

void dress_track(Engine& e, SceneObject& level, const TrackPath& path, size_t start,
                 const TrackDef& def, int index) {
    const Quality q = e.service<GraphicsQuality>().quality();
    // LOW keeps the plain road: a texture read on every road pixel is its dearest part.
    if (q != Quality::Low) texture_road(level);
    SceneryDef s = scenery_for(q, def, index);
    s.trees = tree_kinds();
    build_scenery(e, level, path, start, s);
}

}  // namespace pitlane::scenes
