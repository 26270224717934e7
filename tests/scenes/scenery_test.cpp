// The scenery of free drive and the open map: every building is built with walls and a roof,
// stands inside the map and off every road; the farmland keeps off roads, buildings, hills and
// water and the ground is cut under it (not drawn twice); street lamps are props and there are
// fewer of them at lower qualities; built ground takes the detail picture and the farmland is
// laid out except at LOW. And the level tiles' pictures are drawn from each track's own line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "scenes/content/freedrive_map.h"
#include "scenes/content/openworld_map.h"
#include "scenes/content/race_tracks.h"
#include "scenes/content/track_pictures.h"
#include "scenes/kit/level_button.h"
#include "scenes/kit/widgets.h"
#include "scenes/scenes.h"
#include "settings/graphics_quality.h"
#include "world/water_surface.h"

namespace pitlane::scenes {
using pitlane::settings::GraphicsQuality;
using pitlane::settings::Quality;
namespace fs = std::filesystem;

namespace {

// A map scene loaded at a quality on a fresh data folder.
struct MapAt {
    // Loads the scene in an engine of its own. The process id in the folder's name keeps test
    // processes that run at the same time apart; within one process two MapAt of the same scene
    // would share the folder, so one must be gone before the next is made.
    MapAt(const char* scene, Quality q)
        : dir(fs::temp_directory_path() /
              ("pitlane-scenery-" + std::string(scene) + "-" + std::to_string(::getpid()))),
          engine(config(dir)) {
        Log::get().set_console(false);
        // Set before the load, because the tests count the lamps and fields that the load lays out
        // for this quality.
        engine.service<GraphicsQuality>().set_quality(q);
        scenes::register_all(engine);
        engine.load_scene_now(engine.build_index(scene));
        engine.run_frames(2);
    }
    // The log is shared by the whole process, so the console has to be turned on again for the
    // tests that follow.
    ~MapAt() {
        Log::get().set_console(true);
        fs::remove_all(dir);
    }
    // Static, as it runs in the initialiser list before the engine exists. Wiping the folder first
    // means that saves left by a run that died halfway cannot reach this one.
    static EngineConfig config(const fs::path& d) {
        fs::remove_all(d);
        fs::create_directories(d);
        return EngineConfig{.data_dir = d};
    }
    // Every object of that name, active or not (found through the components on it or under it).
    std::vector<SceneObject*> named(const std::string& name) {
        std::vector<SceneObject*> out;
        for (Component* c : engine.all_components()) {
            // Climbs from the component's own object to the root, so a parent is met once for
            // every component below it. The search of `out` drops the repeats; without it the
            // checks for exactly one "Farmland" or "GroundLook" would count wrongly.
            for (Transform* t = &c->transform(); t; t = t->parent()) {
                SceneObject* o = &t->object();
                if (o->name() == name && std::find(out.begin(), out.end(), o) == out.end()) {
                    out.push_back(o);
                }
            }
        }
        return out;
    }
    // Must stay declared above `engine`: members are initialised in this order, and the engine's
    // config is made from the finished path.
    fs::path dir;
    Engine engine;
};

// A footprint on the ground: centre and half sizes.
struct Footprint {
    // On the ground plane: the y of these vectors holds the world's z.
    Vec2 c, half;
};

// Takes the collider's size as metres along the world's x and z. Rotation, scale and the box's own
// centre do not enter, so it fits buildings that stand square to the axes at scale 1. The object
// must carry a BoxCollider itself.
Footprint footprint(SceneObject* building) {
    const auto* box = building->get<BoxCollider>();
    const Vec3 p = building->transform().position();
    return {{p.x, p.z}, {box->size.x * 0.5f, box->size.z * 0.5f}};
}

// Distance from a point to the rectangle's edge, 0 anywhere inside. With half sizes 5 and 10, a
// point 8 and 14 from the centre is 3 and 4 beyond the sides, so 5 away; at 8 and 6 the second
// part is clamped to 0 and the distance is 3.
float distance_to(const Footprint& f, Vec2 p) {
    const Vec2 d = glm::max(glm::abs(p - f.c) - f.half, Vec2{0, 0});
    return glm::length(d);
}

// A road's centre line from a to b, `width` across: no point of it nearer the footprint than
// half its width.
void expect_off_road(const Footprint& f, Vec2 a, Vec2 b, float width) {
    // Walks from a towards b in steps of one metre. The std::max keeps a road of no length from
    // dividing 0 by 0; it is tested once, at a. A failed ASSERT leaves this helper and not the
    // test that called it, so the remaining roads are still checked.
    const float len = glm::length(b - a);
    for (float s = 0; s <= len; s += 1) {
        const Vec2 p = a + (b - a) * (s / std::max(len, 1e-3f));
        ASSERT_GT(distance_to(f, p), width * 0.5f)
            << "building at " << f.c.x << "," << f.c.y << " on the road at " << p.x << "," << p.y;
    }
}

struct Road {
    Vec2 a, b;
    float width;
};

std::vector<Road> freedrive_roads() {
    const FreeDriveMap& m = freedrive_map();
    std::vector<Road> out;
    for (size_t i = 0; i < m.ring_road.size(); ++i) {
        // The modulo joins the last point to the first, which closes the ring.
        const Vec3 a = m.ring_road[i], b = m.ring_road[(i + 1) % m.ring_road.size()];
        out.push_back({{a.x, a.z}, {b.x, b.z}, m.ring_width_m});
    }
    for (const RoadRow& r : m.roads) out.push_back({r.from_xz, r.to_xz, r.width_m});
    return out;
}

std::vector<Road> openworld_roads() {
    using namespace openworld;
    const StreetGrid& g = kOpenWorldStreets;
    std::vector<Road> out;
    // Streets run half a width past the outermost crossings, so that the corners of the grid are
    // covered too.
    const float end = g.half_extent + g.width * 0.5f;
    // The 0.1 absorbs rounding from the repeated addition; without it the last street, at
    // +half_extent, could be dropped. A half extent of 300 with a spacing of 100 would give seven
    // streets each way.
    for (float at = -g.half_extent; at <= g.half_extent + 0.1f; at += g.spacing) {
        out.push_back({{at, -end}, {at, end}, g.width});
        out.push_back({{-end, at}, {end, at}, g.width});
    }
    const RunwayDef& rw = kOpenWorldRunway;
    // The link road, along z = 0 from the edge of the grid to the runway's x; the runway itself
    // then runs from its start towards +z.
    out.push_back({{g.half_extent, 0}, {rw.start.x, 0}, g.width});
    out.push_back({{rw.start.x, rw.start.z}, {rw.start.x, rw.start.z + rw.length}, rw.width});
    return out;
}

struct MapCase {
    const char* scene;
    Vec2 min_xz, max_xz;
    // A function and not a finished list, so the map data is read when a test asks for it and not
    // while this table is being initialised.
    std::vector<Road> (*roads)();
};
const MapCase kMaps[] = {
    {"FreeDrive", {-1500, -1500}, {900, 1500}, freedrive_roads},
    {"OpenWorld", {-700, -700}, {700, 700}, openworld_roads},
};

}  // namespace

TEST(Scenery, EveryBuildingHasWallsAndARoofInsideTheMapAndOffTheRoads) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.scene);
        MapAt m(c.scene, Quality::High);
        const std::vector<SceneObject*> buildings = m.named("Building");
        // Also keeps the loop below from passing because it found nothing to check.
        ASSERT_GE(buildings.size(), 12u);
        int batched = 0, parts = 0;
        for (SceneObject* b : buildings) {
            const Footprint f = footprint(b);
            for (const char* part : {"Walls", "Roof"}) {
                Transform* t = b->transform().find(part);
                ASSERT_TRUE(t) << part;
                const auto* r = t->object().get<MeshRenderer>();
                ASSERT_TRUE(r && r->mesh) << part;
                // A flat quad has two triangles, so a part must have more shape than one or two of
                // those.
                EXPECT_GT(r->mesh->triangle_count(), 4) << part;
                // A part whose own renderer is switched off counts as drawn by a batch.
                batched += !r->enabled();
                ++parts;
            }
            EXPECT_GT(f.c.x - f.half.x, c.min_xz.x);
            EXPECT_LT(f.c.x + f.half.x, c.max_xz.x);
            EXPECT_GT(f.c.y - f.half.y, c.min_xz.y);
            EXPECT_LT(f.c.y + f.half.y, c.max_xz.y);
            for (const Road& r : c.roads()) expect_off_road(f, r.a, r.b, r.width);
        }
        int walls = 0;
        for (SceneObject* batch : m.named("StaticBatch")) {
            const auto* r = batch->get<MeshRenderer>();
            walls += r->shared_material()->name == "BuildingWalls";
        }
        EXPECT_GE(walls, 1) << "the walls are drawn as batches";
        // A patch of ground with one building alone keeps its own draws; most are joined.
        EXPECT_GT(batched, parts / 2);
    }
}

TEST(Scenery, FarmlandKeepsOffRoadsBuildingsHillsAndWaterAndTheGroundIsCutUnderIt) {
    struct Zones {
        const char* scene;
        std::vector<FarmZone> zones;
        std::vector<Road> roads;
        std::vector<std::pair<Vec2, float>> discs;  // hills, lakes: centre and radius
    };
    std::vector<Zones> maps;
    {
        const FreeDriveMap& m = freedrive_map();
        Zones z{"FreeDrive", m.farmland, freedrive_roads(), {}};
        for (const HillRow& h : m.hills) z.discs.push_back({h.centre_xz, h.radius_m});
        // The ramp's full length serves as the radius, so its heading need not be known.
        for (const RampRow& r : m.ramps) z.discs.push_back({r.centre_xz, r.length_m});
        maps.push_back(z);
    }
    {
        using namespace openworld;
        Zones z{"OpenWorld", openworld_farmland(), openworld_roads(), {}};
        // Qualified because free drive has a HillRow as well, and the bare name would not pick
        // this one.
        for (const openworld::HillRow& h : openworld_hills())
            z.discs.push_back({{h.center.x, h.center.z}, h.radius});
        // Keeps a further 8 m around the lake free of fields.
        z.discs.push_back(
            {{kOpenWorldLake.center.x, kOpenWorldLake.center.z}, kOpenWorldLake.radius + 8});
        for (const openworld::RampRow& r : openworld_ramps())
            z.discs.push_back({{r.pos.x, r.pos.z}, r.length});
        maps.push_back(z);
    }
    for (const Zones& z : maps) {
        SCOPED_TRACE(z.scene);
        ASSERT_FALSE(z.zones.empty());
        MapAt m(z.scene, Quality::High);
        std::vector<Footprint> buildings;
        for (SceneObject* b : m.named("Building")) buildings.push_back(footprint(b));
        for (SceneObject* b : m.named("Hangar")) {
            // Hangars are measured by their world scale instead of a collider, which gives metres
            // as long as their mesh is one unit across.
            const Vec3 p = b->transform().position(), s = b->transform().lossy_scale();
            buildings.push_back({{p.x, p.z}, {s.x * 0.5f, s.z * 0.5f}});
        }
        for (const FarmZone& f : z.zones) {
            // The field as a footprint, so that the helpers for buildings serve here too. A hill
            // whose centre lies inside the field has distance 0 and fails.
            const Footprint zone{(f.min_xz + f.max_xz) * 0.5f, (f.max_xz - f.min_xz) * 0.5f};
            for (const Road& r : z.roads) expect_off_road(zone, r.a, r.b, r.width);
            for (const auto& [centre, radius] : z.discs) {
                EXPECT_GT(distance_to(zone, centre), radius)
                    << "at " << centre.x << "," << centre.y;
            }
            for (const Footprint& b : buildings) {
                // Two upright rectangles are apart as soon as one axis shows a gap. Centres 30
                // apart in x with half sizes 8 and 20 leave 2, which is enough even if they
                // overlap in z; touching edges, a gap of 0, count as a clash.
                const Vec2 gap = glm::abs(b.c - zone.c) - b.half - zone.half;
                EXPECT_TRUE(gap.x > 0 || gap.y > 0) << "a building in the field at " << b.c.x;
            }
        }
        // One draw of fields, and no grass drawn under them.
        const std::vector<SceneObject*> farmland = m.named("Farmland");
        ASSERT_EQ(farmland.size(), 1u);
        EXPECT_GT(farmland[0]->get<MeshRenderer>()->mesh->triangle_count(), 20);
        const std::vector<SceneObject*> ground = m.named("GroundLook");
        ASSERT_EQ(ground.size(), 1u);
        const auto* gr = ground[0]->get<MeshRenderer>();
        const Mat4 model = gr->transform().world_matrix();
        const auto& pos = gr->mesh->positions();
        const auto& idx = gr->mesh->indices();
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            // The triangle's middle in world space; the 1 in the fourth place makes the matrix
            // apply its translation.
            const Vec3 c{model * Vec4((pos[idx[t]] + pos[idx[t + 1]] + pos[idx[t + 2]]) / 3.0f, 1)};
            for (const FarmZone& f : z.zones) {
                // Middles within 8 m of a field's edge are let pass, which leaves room for
                // triangles that straddle it. A field 16 m across or narrower is therefore not
                // tested here.
                const bool deep_inside = c.x > f.min_xz.x + 8 && c.x < f.max_xz.x - 8 &&
                                         c.z > f.min_xz.y + 8 && c.z < f.max_xz.y - 8;
                ASSERT_FALSE(deep_inside) << "grass under the field at " << c.x << "," << c.z;
            }
        }
    }
}

TEST(Scenery, StreetLampsArePropsAndFewerAtLowerQualities) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.scene);
        std::map<Quality, size_t> lamps;
        for (Quality q : {Quality::High, Quality::Medium, Quality::Low}) {
            // Made and destroyed within one turn of the loop, so the three qualities take turns
            // with the same data folder.
            MapAt m(c.scene, q);
            const std::vector<SceneObject*> found = m.named("StreetLamp");
            lamps[q] = found.size();
            for (SceneObject* lamp : found) {
                for (MeshRenderer* r : lamp->get_all_in_children<MeshRenderer>(true)) {
                    EXPECT_TRUE(r->prop) << r->object().name();
                }
            }
            // The lakes' water drifts.
            EXPECT_EQ(m.engine.find_objects_of_type<world::WaterSurface>().size(), 1u);
        }
        EXPECT_GT(lamps[Quality::High], 20u);
        EXPECT_LT(lamps[Quality::Medium], lamps[Quality::High]);
        // Strictly fewer at each step down; LOW may have none at all.
        EXPECT_LT(lamps[Quality::Low], lamps[Quality::Medium]);
    }
}

TEST(Scenery, BuiltGroundTakesTheDetailPictureAndTheFieldsExceptAtLow) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.scene);
        for (Quality q : {Quality::High, Quality::Low}) {
            MapAt m(c.scene, q);
            const std::vector<SceneObject*> ground = m.named("GroundLook");
            ASSERT_EQ(ground.size(), 1u);
            const auto* r = ground[0]->get<MeshRenderer>();
            const TextureSlot& slot = r->shared_material()->get_texture_slot("_MainTex");
            // A texture counts whether it is already attached or just named in the slot.
            const bool textured = slot.texture || !slot.texture_name.empty();
            EXPECT_EQ(textured, q != Quality::Low);
            // The fields too: their edges cost the cut ground most of its triangles.
            EXPECT_EQ(m.named("Farmland").size(), q == Quality::Low ? 0u : 1u);
            if (q == Quality::Low) continue;
            // Its uvs follow the ground: a picture every few metres, the same on every piece.
            const Mesh& mesh = *r->mesh;
            ASSERT_EQ(mesh.uvs().size(), mesh.positions().size());
            const Mat4 model = r->transform().world_matrix();
            for (size_t i = 0; i < mesh.positions().size(); i += 97) {
                const Vec3 w{model * Vec4(mesh.positions()[i], 1)};
                // One picture spans 4 m of the world: a vertex at x = 10 must have u = 2.5.
                // Comparing with world positions is what proves that neighbouring pieces line up.
                EXPECT_NEAR(mesh.uvs()[i].x * 4, w.x, 1e-2f);
                EXPECT_NEAR(mesh.uvs()[i].y * 4, w.z, 1e-2f);
            }
        }
    }
}

namespace {

struct Rgba {
    float r, g, b, a;
};
// Coordinates off the picture take the nearest edge pixel. Rows follow one another at four bytes a
// pixel: in a picture 100 wide, x = 3, y = 2 starts at byte 812.
Rgba pixel(const Texture& t, int x, int y) {
    x = std::clamp(x, 0, t.width - 1);
    y = std::clamp(y, 0, t.height - 1);
    const uint8_t* p = &t.pixels()[static_cast<size_t>((y * t.width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}
// Road is drawn light: red, green and blue must all be at least 179 of 255. Alpha is not looked
// at.
bool road(const Rgba& p) {
    return p.r > 0.7f && p.g > 0.7f && p.b > 0.7f;
}

}  // namespace

TEST(TrackPictures, EachLevelsPictureIsDrawnAlongItsOwnCentreLine) {
    const int levels = static_cast<int>(race_tracks().size());
    ASSERT_GT(levels, 1);
    std::vector<std::vector<uint8_t>> seen;
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE(race_tracks()[static_cast<size_t>(level)].name);
        const auto pic = track_picture(level);
        ASSERT_TRUE(pic);
        // Compares pointers, not pixels: a second call must hand back the same picture.
        EXPECT_EQ(pic, track_picture(level)) << "drawn once";
        const std::vector<Vec2> line = track_picture_line(level);
        ASSERT_GT(line.size(), 20u);
        // Worked out afresh from the line, so the checks hold as long as the picture is drawn with
        // this same fit.
        const TrackPictureFit fit = fit_track_picture(line);
        // Along the line (away from the start and finish marks) the road shows, inside the card.
        int on_road = 0, checked = 0;
        for (size_t i = line.size() / 10; i < line.size() * 9 / 10; i += 3) {
            const Vec2 p = fit.to_pixel(line[i]);
            EXPECT_GT(p.x, 4);
            EXPECT_LT(p.x, kTrackPictureWidth - 4);
            EXPECT_GT(p.y, 4);
            EXPECT_LT(p.y, kTrackPictureHeight - 4);
            ++checked;
            on_road += road(pixel(*pic, static_cast<int>(p.x), static_cast<int>(p.y)));
        }
        // One miss in ten is allowed, rounded in the test's favour: a line of 21 points gives 6
        // checks, and 5 must hit.
        EXPECT_GE(on_road, checked * 9 / 10);
        // Pixels well away from every point of the line are not road.
        int off_line_road = 0;
        for (int y = 2; y < kTrackPictureHeight - 2; y += 3) {
            for (int x = 2; x < kTrackPictureWidth - 2; x += 3) {
                // Measured to the line's points and not to the stretches between them, so the
                // points must lie close together on the card for the 8 pixel limit to be fair.
                float d = 1e9f;
                for (const Vec2& q : line)
                    d = std::min(d, glm::length(fit.to_pixel(q) - Vec2{x + 0.5f, y + 0.5f}));
                if (d > 8) off_line_road += road(pixel(*pic, x, y));
            }
        }
        EXPECT_EQ(off_line_road, 0);
        for (const auto& other : seen) EXPECT_NE(other, pic->pixels()) << "two levels look alike";
        seen.push_back(pic->pixels());
    }
    // Levels count from 0, so this is the first index past the end, and it must give no picture.
    EXPECT_FALSE(track_picture(levels));
}

TEST(TrackPictures, ALevelTileShowsItsPictureUnderTheNumberInsideTheTile) {
    Engine engine;
    SceneObject* canvas = kit::canvas(engine, {.name = "Canvas"});
    const kit::LevelButton b = kit::level_button(engine, canvas,
                                                 {.name = "Level0",
                                                  .text = "1",
                                                  .place = {.size = {200, 150}},
                                                  .picture = track_picture(0)});
    ASSERT_TRUE(b.picture);
    EXPECT_EQ(b.picture->sprite.texture, track_picture(0));
    EXPECT_FALSE(b.picture->raycast_target) << "the tile's press goes to the button";
    const auto* pic = b.picture->object().get<RectTransform>();
    const auto* number = b.button->object().transform().find("Text")->object().get<RectTransform>();
    // Edges come from the centre plus or minus half the height, which supposes that picture and
    // number are both placed by their middles from the same anchor.
    const float pic_top = pic->anchored_position.y + pic->size_delta.y * 0.5f;
    const float pic_bottom = pic->anchored_position.y - pic->size_delta.y * 0.5f;
    EXPECT_LE(pic_top, number->anchored_position.y - number->size_delta.y * 0.5f + 1e-3f);
    // The tile is 150 high around its centre, so its lower edge lies at -75.
    EXPECT_GE(pic_bottom, -75);
    EXPECT_LE(pic->size_delta.x, 200);
    // Without a picture the tile is the number alone.
    const kit::LevelButton plain = kit::level_button(
        engine, canvas, {.name = "Level1", .text = "2", .place = {.size = {200, 150}}});
    EXPECT_FALSE(plain.picture);
}

}  // namespace pitlane::scenes
