// Town buildings and water made by code: walls and roofs stay on the footprint and under the
// roof's top, every face looks outward, each window that lights up at night covers a window
// painted on the wall (not plain wall or a window's frame), and the water's foam runs along the
// shores it is told of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "world/day_night_rig.h"
#include "world/town_buildings.h"
#include "world/water_surface.h"

namespace pitlane::world {

namespace {

struct SizeCase {
    Vec3 size;
    RoofKind roof;
};
const SizeCase kSizes[] = {
    {{9, 4, 11}, RoofKind::Pitched},   {{20, 6, 20}, RoofKind::Pitched},
    {{30, 14, 40}, RoofKind::Pitched}, {{20, 22, 20}, RoofKind::Flat},
    {{30, 70, 40}, RoofKind::Flat},    {{3, 2.5f, 3}, RoofKind::Flat},  // too small for a window
};

BuildingDef def_of(const SizeCase& c, Vec3 at = {0, 0, 0}) {
    return {.base_centre = at, .size = c.size, .roof_kind = c.roof};
}

// Every triangle's (b - a) x (c - a) points away from the building's axis: its front outside.
void expect_outward(const Mesh& m, float mid_y) {
    const auto& p = m.positions();
    const auto& idx = m.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const Vec3 centre = (a + b + c) / 3.0f;
        const Vec3 from_axis{centre.x, n.y < 0 ? centre.y - mid_y : centre.y, centre.z};
        if (glm::length(n) < 1e-6f) continue;
        // The eaves' ceiling faces down; a level face faces up or down; a wall away from the axis.
        const Vec3 nn = glm::normalize(n);
        if (std::abs(nn.y) > 0.99f) continue;
        EXPECT_GT(glm::dot(Vec2(nn.x, nn.z), Vec2(from_axis.x, from_axis.z)), -1e-3f)
            << "triangle " << t / 3 << " of " << m.name();
    }
}

// The facade picture's pixel at `uv` (tiling): the window's glass is dark and bluish.
bool glass_at(Vec2 uv) {
    const auto tex = facade_texture();
    const Vec2 f = uv - glm::floor(uv);
    const int x =
        std::clamp(static_cast<int>(f.x * static_cast<float>(tex->width)), 0, tex->width - 1);
    const int y =
        std::clamp(static_cast<int>(f.y * static_cast<float>(tex->height)), 0, tex->height - 1);
    const uint8_t* p = &tex->pixels()[static_cast<size_t>((y * tex->width + x) * 3)];
    return p[2] > p[0] && p[0] + p[1] + p[2] < 3 * 160;
}

// The uv of the walls' mesh where `point` (just off a wall) meets it, if it does.
bool uv_on_walls(const Mesh& walls, Vec3 point, Vec2& uv) {
    const auto& p = walls.positions();
    const auto& idx = walls.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const float off = glm::dot(point - a, n);
        if (off < 0 || off > 0.3f) continue;
        const Vec3 q = point - n * off;
        const Vec3 v0 = b - a, v1 = c - a, v2 = q - a;
        const float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
        const float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
        const float den = d00 * d11 - d01 * d01;
        const float v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den;
        if (v < -1e-4f || w < -1e-4f || v + w > 1 + 1e-4f) continue;
        const auto& uvs = walls.uvs();
        uv = uvs[idx[t]] * (1 - v - w) + uvs[idx[t + 1]] * v + uvs[idx[t + 2]] * w;
        return true;
    }
    return false;
}

}  // namespace

TEST(TownBuildings, WallsAndRoofsStayOnTheFootprintUnderTheTopAndFaceOutward) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << "x" << c.size.z);
        const BuildingDef d = def_of(c);
        const auto walls = building_walls(d);
        const auto roof = building_roof(d);
        ASSERT_GT(walls->triangle_count(), 0);
        ASSERT_GT(roof->triangle_count(), 0);
        EXPECT_TRUE(walls->closed());
        const float top = building_top(d);
        EXPECT_GT(top, c.size.y);
        constexpr float kEave = 0.55f;
        for (const auto& m : {walls, roof}) {
            EXPECT_EQ(m->colors().size(), m->positions().size());
            EXPECT_EQ(m->uvs().size(), m->positions().size());
            for (const Vec3& p : m->positions()) {
                EXPECT_LE(std::abs(p.x), c.size.x * 0.5f + kEave);
                EXPECT_LE(std::abs(p.z), c.size.z * 0.5f + kEave);
                EXPECT_GE(p.y, m == walls ? 0.0f : c.size.y - 1.0f);
                EXPECT_LE(p.y, m == walls ? c.size.y + 1e-4f : top + 1e-4f);
            }
        }
        expect_outward(*walls, c.size.y * 0.5f);
        // The roof covers the whole top: its level or sloped faces span the footprint.
        const Vec3 lo = roof->bounds_min(), hi = roof->bounds_max();
        EXPECT_LE(lo.x, -c.size.x * 0.5f + 1e-3f);
        EXPECT_GE(hi.x, c.size.x * 0.5f - 1e-3f);
        EXPECT_LE(lo.z, -c.size.z * 0.5f + 1e-3f);
        EXPECT_GE(hi.z, c.size.z * 0.5f - 1e-3f);
    }
}

TEST(TownBuildings, EveryWindowLitAtNightCoversAWindowPaintedOnTheWall) {
    Engine engine;
    NightLights* night = engine.create_object("Night")->add<NightLights>();
    // One building at a time, so each window box is checked against its own walls.
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << "x" << c.size.z);
        const size_t before = night->lights.size();
        add_lit_windows(engine, *night, {{{0, 0, 0}, c.size}});
        ASSERT_EQ(night->lights.size(), before + 1);
        const Mesh& boxes = *night->lights.back()->get<MeshRenderer>()->mesh;
        const auto walls = building_walls(def_of(c));
        const FacadeGrid along_x = facade_grid(c.size.x, c.size.y);
        const FacadeGrid along_z = facade_grid(c.size.z, c.size.y);
        const int painted =
            2 * (along_x.columns * along_x.storeys + along_z.columns * along_z.storeys);
        const int per_box = Mesh::primitive(PrimitiveKind::Box)->vertex_count();
        const int count = boxes.vertex_count() / per_box;
        EXPECT_LE(count, painted);
        if (painted == 0) {
            EXPECT_EQ(count, 0);
        }
        if (painted >= 20) {
            EXPECT_GT(count, painted / 4) << "some rooms are lit";
        }
        for (int i = 0; i < count; ++i) {
            Vec3 centre{0, 0, 0};
            for (int v = 0; v < per_box; ++v)
                centre += boxes.positions()[static_cast<size_t>(i * per_box + v)];
            centre /= static_cast<float>(per_box);
            Vec2 uv;
            ASSERT_TRUE(uv_on_walls(*walls, centre, uv))
                << "window " << i << " floats off the walls";
            // Both lower panes, either side of the frame's upright.
            for (float du : {-0.12f, 0.12f}) {
                EXPECT_TRUE(glass_at(uv + Vec2{du, -0.1f}))
                    << "window " << i << " lies on plain wall, uv " << uv.x << "," << uv.y;
            }
        }
    }
}

TEST(TownBuildings, LowNarrowHousesGetPitchedRoofsAndTallBlocksFlatOnes) {
    EXPECT_EQ(building_look({}, {20, 8, 20}, Color::white(), 0).roof_kind, RoofKind::Pitched);
    EXPECT_EQ(building_look({}, {20, 30, 20}, Color::white(), 0).roof_kind, RoofKind::Flat);
    EXPECT_EQ(building_look({}, {60, 10, 60}, Color::white(), 0).roof_kind, RoofKind::Flat);
}

TEST(Water, FoamRunsAlongTheShoresAskedAndTheMiddleIsDeep) {
    const WaterColors colors;
    const auto rect = water_rect({200, 100}, 25, {true, false, false, false}, colors);
    const auto brightness = [](const Color& c) { return c.r + c.g + c.b; };
    const float deep = brightness(colors.deep), foam = brightness(colors.foam);
    for (size_t i = 0; i < rect->positions().size(); ++i) {
        const Vec3 p = rect->positions()[i];
        const float b = brightness(rect->colors()[i]);
        if (p.x <= -100 + 1e-3f) {
            EXPECT_NEAR(b, foam, 1e-3f) << "the west shore";
        }
        if (p.x >= 0) {
            EXPECT_NEAR(b, deep, 1e-3f) << "no shore on the other sides";
        }
        EXPECT_EQ(p.y, 0);
    }
    const auto disc = water_disc(110, colors);
    for (size_t i = 0; i < disc->positions().size(); ++i) {
        const float r = glm::length(Vec2(disc->positions()[i].x, disc->positions()[i].z));
        EXPECT_LE(r, 110 + 1e-3f);
        const float b = brightness(disc->colors()[i]);
        if (r > 110 - 1e-3f) {
            EXPECT_NEAR(b, foam, 1e-3f);
        }
        if (r < 50) {
            EXPECT_NEAR(b, deep, 1e-3f);
        }
    }
}

TEST(Water, TheRipplesDriftWithTimeAndStayWithinATile) {
    Engine engine;
    SceneObject* lake = engine.create_object("Water");
    auto* r = lake->add<MeshRenderer>();
    r->mesh = water_disc(50);
    r->set_shared_material(water_material());
    lake->add<WaterSurface>()->drift = {0.4f, 0.1f};
    engine.run_frames(120);
    const Vec2 o = r->shared_material()->main_texture_offset();
    EXPECT_GT(o.x + o.y, 0.0f) << "it moves";
    EXPECT_GE(o.x, 0);
    EXPECT_LT(o.x, 1);
    EXPECT_LT(o.y, 1);
}

}  // namespace pitlane::world
