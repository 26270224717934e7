/*
 * Builds the day-night cycle under one controller object and keeps sky, fog and lamps in step with
 * its clock. add_day_and_night wires the sun, moon, star dome, time control and the components
 * that read it, and returns pointers to the main ones. In its late frame DaySky turns the
 * control's currentTime into a colour for the camera, the fog and the skybox material, while
 * NightLights tests the same time against two thresholds and switches the objects in its list.
 * Street lamps, lit windows and head lamps are built hidden and pushed into that list, so a
 * NightLights has to exist before they are added.
 */
#include "world/day_night_rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/mesh_shapes.h"
#include "world/town_buildings.h"

namespace pitlane::world {

namespace {

// Alpha is not blended but set to 1, so a colour that comes from here is opaque whatever a and b
// held.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Eases from 0 to 1 between the edges with no slope at either end, so neighbouring colour bands
// join without a visible kink. Halfway, t = 0.5 gives 0.25 * 2 = 0.5. The edges must differ,
// because their difference is the divisor.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Each call creates a new material, so changing the colour or alpha of one part leaves the others
// alone. Transparent ones get queue 3000, after the light pools at 2900.
std::shared_ptr<Material> unlit(Color c, bool transparent = false) {
    auto m = Material::create(transparent ? "Unlit/Transparent" : "Unlit/Color");
    m->set_color(c);
    if (transparent) m->render_queue = 3000;
    return m;
}

// Position and scale are local to the parent, so parts move and turn with it. Shadows are off for
// every part, which matters for the sun's disc: it stands on the side the light comes from.
SceneObject* shape(Engine& e, const std::string& name, Transform* parent, PrimitiveKind kind,
                   Vec3 pos, Vec3 scale, std::shared_ptr<Material> mat) {
    SceneObject* o = e.create_object(name, parent);
    o->transform().set_local_position(pos);
    o->transform().set_local_scale(scale);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    r->set_shared_material(std::move(mat));
    r->shadow_casting = ShadowCasting::Off;
    return o;
}

// Small quads scattered over the upper sky, each facing the centre.
std::shared_ptr<Mesh> star_mesh(float radius) {
    // The fixed seed gives the same sky on each run. Adding or reordering draws from rng changes
    // the stars that follow.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Vec3> pos;
    std::vector<Color> col;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int i = 0; i < 900; ++i) {
        // Heights run from -0.15 to 1, so a thin band of stars lies below the horizon and none
        // further down. r is then the radius of the unit sphere's circle at that height, which
        // puts n on the sphere.
        const float y = -0.15f + 1.15f * u(rng);
        const float a = 2 * std::numbers::pi_v<float> * u(rng);
        const float r = std::sqrt(std::max(0.0f, 1 - y * y));
        const Vec3 n{r * std::cos(a), y, r * std::sin(a)};
        const Vec3 c = n * radius;
        // The cross product with the y axis shrinks to nothing near the zenith, so stars above 0.9
        // use the x axis instead and normalize never gets a zero vector.
        const Vec3 side =
            glm::normalize(glm::cross(n, std::abs(n.y) > 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
        const Vec3 up = glm::cross(side, n);
        // Multiplying two draws makes small stars more common than large ones. With a radius of
        // 450 the half-size s lies between about 1.1 and 2.9.
        const float s = radius * (0.0025f + 0.004f * u(rng) * u(rng));
        const auto base = static_cast<uint32_t>(pos.size());
        pos.insert(pos.end(), {c - side * s - up * s, c - side * s + up * s, c + side * s + up * s,
                               c + side * s - up * s});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        const float b = 0.6f + 0.4f * u(rng);
        const Color tint{b, b, std::min(1.0f, b + 0.15f * u(rng)), 1};
        col.insert(col.end(), {tint, tint, tint, tint});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto m = std::make_shared<Mesh>("Stars");
    m->set_positions(std::move(pos));
    m->set_uvs(std::move(uv));
    m->set_colors(std::move(col));
    m->set_indices(std::move(idx));
    return m;
}

// A round moon facing the sky's centre (-z), a little darker towards its edge.
std::shared_ptr<Mesh> moon_mesh() {
    // Built on the first call and shared from then on, so a change to this mesh would show on
    // every moon.
    static const std::shared_ptr<Mesh> mesh = [] {
        auto disc = lathe_mesh("Moon", {{0, 0.5f}, {0, 0.35f}, {0, 0.0f}}, 28);
        auto m = std::make_shared<Mesh>("Moon");
        append_transformed(*m, *disc, placement({0, 0, 0}, {0, 90, 0}));
        std::vector<Color> col;
        for (const Vec3& p : m->positions()) {
            // Brightness falls with the distance from the centre: 1 in the middle, 0.755 at 0.35
            // and 0.65 at the rim, 0.5 out. The middle ring of the profile gives the shading a
            // step in between.
            const float k = 1 - 0.35f * std::min(1.0f, glm::length(Vec2{p.x, p.y}) * 2);
            col.push_back({k, k, k, 1});
        }
        m->set_colors(std::move(col));
        return m;
    }();
    return mesh;
}

void build_clock(Engine& e, const world::DayNightDef& def, world::DayNight& out) {
    // The clock has no parent, unlike the sun and moon: DaySky moves the controller along with the
    // camera, and a clock under it would travel too.
    SceneObject* clock = e.create_object("Clock");
    clock->transform().set_local_position(def.clock_position);
    clock->transform().set_local_euler_angles({0, def.clock_yaw, 0});
    Transform* t = &clock->transform();
    const auto dark = Material::create("Standard");
    dark->set_color({0.12f, 0.12f, 0.14f, 1});
    shape(e, "Post", t, PrimitiveKind::Cylinder, {0, 2.2f, 0}, {0.25f, 2.2f, 0.25f}, dark);
    // The face is lit by the scene light by day and glows a little at night, so it reads then.
    auto face_mat = Material::create("Standard");
    face_mat->set_color({0.95f, 0.93f, 0.86f, 1});
    face_mat->set_color("_RimColor", {0.45f, 0.42f, 0.3f, 1});
    SceneObject* face =
        shape(e, "Face", t, PrimitiveKind::Cylinder, {0, 5.4f, 0}, {2.4f, 0.08f, 2.4f}, face_mat);
    face->transform().set_local_euler_angles({90, 0, 0});
    // The rim is 0.2 wider than the face and sits 0.05 further back, so only its border shows
    // around the dial.
    shape(e, "Rim", t, PrimitiveKind::Cylinder, {0, 5.4f, 0.05f}, {2.6f, 0.06f, 2.6f}, dark)
        ->transform()
        .set_local_euler_angles({90, 0, 0});
    for (int i = 0; i < 12; ++i) {
        // Sine gives x and cosine gives y, so the marks start at twelve and run clockwise: i = 3
        // is 90 degrees and lands at x = 1. Every third mark is the longer one.
        const float a = static_cast<float>(i) * 30 * std::numbers::pi_v<float> / 180;
        const float len = i % 3 == 0 ? 0.3f : 0.16f;
        SceneObject* mark = shape(e, "Mark", t, PrimitiveKind::Box,
                                  {std::sin(a) * 1.0f, 5.4f + std::cos(a) * 1.0f, -0.1f},
                                  {0.06f, len, 0.04f}, dark);
        mark->transform().set_local_euler_angles({0, 0, -static_cast<float>(i) * 30});
    }
    // Each hand turns about its pivot's z; the hand itself points up from the pivot. The dial
    // faces the clock's -z, where the marks and hands stand, with three o'clock at +x.
    const auto hand = [&](const std::string& name, float length, float width, float depth,
                          Color c) {
        SceneObject* pivot = e.create_object(name, t);
        // depth moves the minute hand 0.05 in front of the hour hand. Both are 0.04 thick, so they
        // pass each other without touching.
        pivot->transform().set_local_position({0, 5.4f, -0.12f - depth});
        auto m = Material::create("Standard");
        m->set_color(c);
        // The centre lies at 0.4 of the length, not 0.5, which leaves a short tail behind the
        // pivot: the hour hand reaches from -0.065 to 0.585.
        shape(e, name + "Shape", &pivot->transform(), PrimitiveKind::Box, {0, length * 0.4f, 0},
              {width, length, 0.04f}, m);
        return pivot;
    };
    SceneObject* hour = hand("HourHand", 0.65f, 0.12f, 0.0f, {0.08f, 0.08f, 0.1f, 1});
    SceneObject* minute = hand("MinuteHand", 0.95f, 0.07f, 0.05f, {0.55f, 0.08f, 0.06f, 1});
    out.clock = clock->add_configured<VisualClockController>([&](VisualClockController& c) {
        c.hourHand = hour;
        c.minuteHand = minute;
    });
    // The lamp over the clock.
    out.night_lights->lights.push_back(
        world::add_night_lamp(e, t, {0, 7.0f, -0.6f}, 0.35f, {1.0f, 0.86f, 0.55f, 1}));
}

}  // namespace

// Each band ends on the colour the next one starts with, so the sky does not jump as t advances,
// and the day begins and ends on midnight. At t = 0.225 smooth gives 0.5, halfway from midnight to
// dawn.
Color DaySky::color_at(float t) const {
    // Night until dawn, dawn glow, day, dusk glow, night again.
    if (t < 0.2f) return midnight;
    if (t < 0.25f) return mix(midnight, dawn, smooth(0.2f, 0.25f, t));
    if (t < 0.32f) return mix(dawn, noon, smooth(0.25f, 0.32f, t));
    if (t < 0.68f) return noon;
    if (t < 0.74f) return mix(noon, dusk, smooth(0.68f, 0.74f, t));
    if (t < 0.8f) return mix(dusk, midnight, smooth(0.74f, 0.8f, t));
    return midnight;
}

void DaySky::on_late_frame() {
    // Without a camera of its own the main one is looked up again on each call, so a switch of
    // cameras is followed. With no camera or no clock the last colours stay as they are.
    Camera* cam = camera ? camera.get() : Camera::main(engine());
    DayAndNightControl* c = clock.get();
    if (!cam || !c) return;
    Color sky = color_at(c->currentTime);
    // The tint multiplies the sky colour channel by channel, so white leaves it unchanged. Without
    // a sky blend the plain colour is used.
    if (const skyboxDinamik* blend = tint.get()) {
        const Color k = mix(blend->DayColor, blend->NightColor, blend->value);
        sky = {sky.r * k.r, sky.g * k.g, sky.b * k.b, 1};
    }
    cam->background_color = sky;
    RenderSettings& rs = engine().service<RenderSettings>();
    rs.fog_color = sky;
    // The sky picture: deeper overhead, the fog's colour at the horizon, and clouds that darken
    // with the light.
    if (const auto& mat = rs.skybox) {
        cam->clear_flags = CameraClearFlags::Skybox;
        mat->set_color("_SkyTint", {sky.r * 0.72f, sky.g * 0.8f, std::min(1.0f, sky.b * 1.05f), 1});
        mat->set_color("_HorizonColor", sky);
        mat->set_color("_GroundColor", {sky.r * 0.6f, sky.g * 0.6f, sky.b * 0.6f, 1});
        // Brightness is measured against noon, which therefore must not be black. With the default
        // colours and no tint, midnight sums to 0.07 against 1.97, giving a day of about 0.04 and
        // clouds at about 0.15; noon gives 1.
        const float day =
            std::clamp((sky.r + sky.g + sky.b) / (noon.r + noon.g + noon.b), 0.0f, 1.0f);
        mat->set_float("_CloudBrightness", 0.12f + 0.88f * day);
    } else {
        cam->clear_flags = CameraClearFlags::SolidColor;
    }
    object().transform().set_position(cam->transform().position());
}

void SpawnedCarLamps::on_first_frame() {
    // The car is looked up once, on the first frame. If no object has the tag by then, or night is
    // empty, no lamps are added and nothing here tries again.
    SceneObject* car = engine().find_with_tag(tag);
    if (NightLights* n = night.get(); car && n) {
        world::add_head_lamps(engine(), *n, &car->transform(), lamps);
    }
}

bool NightLights::night() const {
    const DayAndNightControl* c = clock.get();
    // The night runs across midnight, so the two tests are joined with "or": with 0.74 and 0.25,
    // both 0.9 and 0.1 are night and 0.5 is not. Without a clock it counts as day and the lights
    // go off.
    return c && (c->currentTime >= on_at || c->currentTime < off_at);
}

void NightLights::on_late_frame() {
    const bool on = night();
    for (const Ref<SceneObject>& l : lights) {
        // Only objects whose state differs are switched, and references that no longer resolve are
        // skipped. A listed object that other code turns on by day is turned off again here.
        if (SceneObject* o = l.get(); o && o->active_self() != on) o->set_active(on);
    }
}

// The lamp is returned hidden but not put in any list: the caller has to push it into a
// NightLights, or it stays dark. The halo is 3.2 times the bulb, so a size of 0.4 gives 1.28.
SceneObject* add_night_lamp(Engine& e, Transform* parent, Vec3 local_position, float size,
                            Color glow) {
    SceneObject* lamp = e.create_object("NightLamp", parent);
    lamp->transform().set_local_position(local_position);
    shape(e, "Bulb", &lamp->transform(), PrimitiveKind::Sphere, {0, 0, 0}, Vec3{size}, unlit(glow));
    Color halo = glow;
    halo.a = 0.22f;
    shape(e, "Halo", &lamp->transform(), PrimitiveKind::Sphere, {0, 0, 0}, Vec3{size * 3.2f},
          unlit(halo, true));
    lamp->set_active(false);
    return lamp;
}

namespace {

// A soft round pool of light: bright in the middle, fading to nothing at its edge, so that a
// lamp lights the road rather than painting a disc on it.
std::shared_ptr<Texture> pool_texture() {
    // Made once and shared by all pools. The texels are white, so each pool takes its colour from
    // its own material.
    static const std::shared_ptr<Texture> tex = [] {
        constexpr int kSize = 64;
        auto t = std::make_shared<Texture>("LightPool", kSize, kSize, TextureFormat::RGBA8);
        std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 4));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                // Capping at 1 keeps the corners outside the circle fully transparent. Halfway
                // out, r2 is 0.25 and a is 0.5625, stored as 143.
                const float r2 = std::min(1.0f, u * u + v * v);
                const float a = (1 - r2) * (1 - r2);
                uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255);
            }
        }
        t->set_pixels(std::move(px));
        t->wrap = WrapMode::Clamp;
        return t;
    }();
    return tex;
}

// The pool on the ground: one quad, added to what lies under it.
SceneObject* light_pool(Engine& e, Transform* parent, Vec3 centre, Vec2 size, Color c) {
    auto m = Material::create("Unlit/Transparent Additive", "LightPool");
    // Replaces the caller's alpha, so all pools have the same strength and only the colour is
    // theirs to choose.
    c.a = 0.55f;
    m->set_color(c);
    m->set_texture("_MainTex", pool_texture());
    m->render_queue = 2900;  // before the halos
    // The plane primitive is ten metres a side.
    SceneObject* pool = shape(e, "LightPool", parent, PrimitiveKind::Plane, centre,
                              {size.x * 0.1f, 1, size.y * 0.1f}, m);
    return pool;
}

// The vertices and triangles of many boxes, gathered for one mesh.
struct Boxes {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    // The unit box's indices count from 0, so they are shifted by the number of vertices already
    // held. Normals and texture coordinates are not gathered; the flat unlit material of the
    // windows does without them.
    void add(Vec3 centre, Vec3 size) {
        static const std::shared_ptr<Mesh> unit = Mesh::primitive(PrimitiveKind::Box);
        const auto base = static_cast<uint32_t>(positions.size());
        for (const Vec3& p : unit->positions()) positions.push_back(centre + p * size);
        for (uint32_t i : unit->indices()) indices.push_back(base + i);
    }
};

// The lit windows of one wall, on the walls' own window grid: `along` runs across it the way the
// wall's picture does, `out` is its outward normal.
void wall_windows(Boxes& mesh, const world::Building& b, Vec3 along, Vec3 out, float wall_width,
                  float half_depth, uint32_t& seed) {
    const FacadeGrid g = facade_grid(wall_width, b.size.y);
    // A little inside the painted frame, a hand's width off the wall.
    const Vec2 pane = kWindowSize_m - Vec2{0.15f, 0.15f};
    for (int storey = 0; storey < g.storeys; ++storey) {
        for (int column = 0; column < g.columns; ++column) {
            // The seed is passed by reference and advances for each window, lit or not, so the
            // pattern goes on from wall to wall and is the same on each run. The top byte is used
            // because the low bits of such a generator repeat quickly. Remainders 0 to 3 leave
            // about four windows in ten dark.
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 24) % 10 < 4) continue;  // not every room is lit
            const Vec2 at = window_centre(g, column, storey);
            // The box is 0.1 thick and centred 0.06 off the wall, so it spans 0.01 to 0.11 outside
            // it and does not flicker against the wall's surface.
            const Vec3 c =
                b.base_centre + Vec3{0, at.y, 0} + along * at.x + out * (half_depth + 0.06f);
            const Vec3 size = glm::abs(along) * pane.x + Vec3{0, pane.y, 0} + glm::abs(out) * 0.1f;
            mesh.add(c, size);
        }
    }
}

}  // namespace

void add_street_lamp(Engine& e, NightLights& night, const StreetLampDef& def) {
    SceneObject* lamp = e.create_object("StreetLamp", def.parent);
    lamp->transform().set_position(def.foot);
    Vec3 arm = def.towards - def.foot;
    arm.y = 0;
    // When `towards` lies straight above or below the foot, the flattened arm has no length and
    // could not be normalised, so the lamp then faces +z.
    arm = glm::length(arm) > 0.01f ? glm::normalize(arm) : Vec3{0, 0, 1};
    // Turns the lamp's local +z along the arm: an arm of {1, 0, 0} gives 90 degrees. The arm, bulb
    // and pool below are all placed along that +z.
    lamp->transform().set_euler_angles({0, glm::degrees(std::atan2(arm.x, arm.z)), 0});
    const auto dark = Material::create("Standard");
    dark->set_color({0.2f, 0.2f, 0.22f, 1});
    Transform* t = &lamp->transform();
    const float h = def.height;
    shape(e, "Post", t, PrimitiveKind::Cylinder, {0, h / 2, 0}, {0.18f, h / 2, 0.18f}, dark);
    shape(e, "Arm", t, PrimitiveKind::Box, {0, h, 0.6f}, {0.12f, 0.12f, 1.4f}, dark);
    const Color glow{1.0f, 0.82f, 0.45f, 1};
    night.lights.push_back(add_night_lamp(e, t, {0, h - 0.25f, 1.2f}, 0.4f, glow));
    SceneObject* pool = light_pool(e, t, {0, 0.06f, 1.6f}, Vec2{def.pool_radius * 2}, glow);
    pool->set_active(false);
    night.lights.push_back(pool);
    // Comes last, when all the parts hang under the lamp; a part added later would not be marked.
    for (MeshRenderer* r : lamp->get_all_in_children<MeshRenderer>(true)) r->prop = true;
}

void add_lit_windows(Engine& e, NightLights& night, const std::vector<Building>& buildings) {
    Boxes boxes;
    // A fixed start value keeps the same windows lit on each run, as long as the order of the
    // buildings stays the same.
    uint32_t seed = 7;
    for (const Building& b : buildings) {
        const float hx = b.size.x / 2, hz = b.size.z / 2;
        for (float side : {-1.0f, 1.0f}) {
            // `along` is the up axis crossed with `out`, so columns run the same way on each wall
            // seen from outside. Walls facing x are size.z wide and lie hx from the middle; those
            // facing z swap the two.
            wall_windows(boxes, b, {0, 0, -side}, {side, 0, 0}, b.size.z, hx, seed);
            wall_windows(boxes, b, {side, 0, 0}, {0, 0, side}, b.size.x, hz, seed);
        }
    }
    auto mesh = std::make_shared<Mesh>("LitWindows");
    mesh->set_positions(std::move(boxes.positions));
    mesh->set_indices(std::move(boxes.indices));
    // The vertices are already in world coordinates, so this object stays unparented and unmoved.
    // One entry in the list switches all the windows together.
    SceneObject* windows = e.create_object("LitWindows");
    auto* r = windows->add<MeshRenderer>();
    r->mesh = mesh;
    r->set_shared_material(unlit({1.0f, 0.84f, 0.5f, 1}));
    r->shadow_casting = ShadowCasting::Off;
    windows->set_active(false);
    night.lights.push_back(windows);
}

void add_head_lamps(Engine& e, NightLights& night, Transform* car, const HeadLampDef& def) {
    const Color glow{1.0f, 0.97f, 0.85f, 1};
    for (float x : {-def.half_width, def.half_width}) {
        night.lights.push_back(add_night_lamp(e, car, {x, def.height, def.front}, 0.16f, glow));
    }
    SceneObject* beam =
        light_pool(e, car, {0, def.ground, def.front + 5.5f}, {def.half_width * 5, 10}, glow);
    beam->set_active(false);
    night.lights.push_back(beam);
}

// The order of the steps matters. The sun comes first because the control and the sky blend refer
// to it, and the control comes before NightLights and DaySky, which read its time. Without
// def.clock, out.clock stays null.
DayNight add_day_and_night(Engine& e, const DayNightDef& def) {
    DayNight out;
    SceneObject* ctl = e.create_object("Day and Night Controller");
    out.controller = ctl;

    SceneObject* sun = nullptr;
    // A sun handed in keeps its own intensity and colour, and def.sun_intensity then has no
    // effect. Only its parent and its type are changed.
    if (Light* own = def.sun.get()) {
        sun = &own->object();
        sun->transform().set_parent(&ctl->transform(), false);
        out.sun = own;
    } else {
        sun = e.create_object("Sun", &ctl->transform());
        out.sun = sun->add<Light>();
        out.sun->intensity = def.sun_intensity;
        out.sun->color = {1.0f, 0.96f, 0.88f, 1};
    }
    out.sun->type = LightType::Directional;
    e.service<RenderSettings>().sun = out.sun;
    // The sun's disc sits where its light comes from.
    shape(e, "SunDisc", &sun->transform(), PrimitiveKind::Sphere, {0, 0, -def.sky_radius * 0.9f},
          Vec3{def.sky_radius * 0.06f}, unlit({1.0f, 0.93f, 0.7f, 1}));

    SceneObject* moon_state = e.create_object("MoonState", &ctl->transform());
    SceneObject* moon = e.create_object("Moon", &moon_state->transform());
    // The moon lies along +z and the sun's disc along -z, so they stand on opposite sides of the
    // sky. Both are nearer than the star dome: 382.5 and 405 against a radius of 450.
    moon->transform().set_local_position({0, 0, def.sky_radius * 0.85f});
    SceneObject* disc = shape(e, "MoonDisc", &moon->transform(), PrimitiveKind::Quad, {0, 0, 0},
                              Vec3{def.sky_radius * 0.07f}, unlit({0.86f, 0.88f, 0.95f, 1}));
    disc->get<MeshRenderer>()->mesh = moon_mesh();

    SceneObject* dome = e.create_object("StarDome", &ctl->transform());
    auto* stars = dome->add<MeshRenderer>();
    stars->mesh = star_mesh(def.sky_radius);
    // Hidden by day until the clock shows them (it leaves them alone between dawn and dusk).
    float start = def.start_time;
    // A start time given at launch wins over the one in def.
    if (auto asked = e.asset(kTimeOfDayAsset)) start = *asked;
    // Decides only whether the stars start hidden. A negative start means none was asked for, so
    // start_day settles it; otherwise the time itself does: 0.5 hides them, 0.8 shows them.
    const bool day = def.start_day ? start < 0 || (start > 0.25f && start < 0.75f)
                                   : start > 0.25f && start < 0.75f;
    {
        // Soft round points rather than squares.
        auto points = unlit({1, 1, 1, day ? 0.0f : 1.0f}, true);
        points->set_texture_name("_MainTex", "Default-Particle");
        stars->set_shared_material(points);
    }
    stars->shadow_casting = ShadowCasting::Off;

    out.control = ctl->add_configured<DayAndNightControl>([&](DayAndNightControl& c) {
        c.StartDay = def.start_day;
        // StartDay would put the clock at 0.3, so it is cleared when a valid start time is given.
        // Values outside 0 to 1 are ignored and def.start_day stands.
        if (start >= 0 && start < 1) {
            c.StartDay = false;
            c.currentTime = start;
        }
        c.StarDome = dome;
        c.moonState = moon_state;
        c.moon = moon;
        c.directionalLight = out.sun;
        c.SecondsInAFullDay = def.seconds_in_a_day;
        c.showUI = def.show_ui;
        c.overlayTop = def.overlay_top;
        c.overlayRight = def.overlay_right;
        // Moonlight: dark, but the road, the cars and the houses still read.
        c.nightColors = {
            {0.2f, 0.24f, 0.4f, 1}, {0.13f, 0.15f, 0.24f, 1}, {0.06f, 0.06f, 0.08f, 1}};
        c.dawnColors = {
            {0.55f, 0.45f, 0.45f, 1}, {0.45f, 0.33f, 0.28f, 1}, {0.16f, 0.12f, 0.1f, 1}};
        c.dayColors = {{0.55f, 0.62f, 0.75f, 1}, {0.38f, 0.4f, 0.42f, 1}, {0.18f, 0.16f, 0.13f, 1}};
    });
    out.night_lights =
        ctl->add_configured<NightLights>([&](NightLights& n) { n.clock = out.control; });
    // The sky blend swings on its own; its sun colours stay close so the day light only warms
    // and cools a little over its 200 s round.
    auto sky = Material::create("Skybox/Cubemap Blend", "Sky");
    sky->set_float("_CubemapTransition", 0);
    sky->set_float("_CloudCover", def.cloud_cover);
    // The same material is shared with the sky blend below, and DaySky finds it through the render
    // settings to write its colours.
    e.service<RenderSettings>().skybox = sky;
    out.sky_blend = ctl->add_configured<skyboxDinamik>([&](skyboxDinamik& s) {
        s.skybox = sky;
        s.sunLight = out.sun;
        s.SunDayColor = out.sun->color;
        // Goes four fifths of the way to a cool white: the default sun colour ends near {0.88,
        // 0.896, 0.976}.
        s.SunNightColor = mix(out.sun->color, {0.85f, 0.88f, 1.0f, 1}, 0.8f);
        // A tint of the sky's colour, which DaySky gives the fog and the camera.
        s.DayColor = Color::white();
        s.NightColor = {0.86f, 0.9f, 1.0f, 1};
    });
    ctl->add_configured<DaySky>([&](DaySky& s) {
        s.clock = out.control;
        s.camera = def.camera;
        s.tint = out.sky_blend;
    });
    if (def.clock) build_clock(e, def, out);
    return out;
}

}  // namespace pitlane::world
