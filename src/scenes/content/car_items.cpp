/*
 * Builds the garage's choices onto a car: every rim, neon and spoiler model is made up front and
 * switched off, then listed in a holder component on the car's root. The lists follow the shop's
 * row order, so a shop index picks the same item in the holder. Paint and upgrades add no models;
 * their loaders get renderers, colours and scaled figures to work with. All of it runs from one
 * car part callback, which finds wheels, shell and roof by object name, so those objects must
 * exist before it runs.
 */
#include "scenes/content/car_items.h"

#include <cmath>
#include <string>

#include "garage/car_spoiler.h"
#include "garage/color_loader.h"
#include "garage/neons_tuning.h"
#include "garage/t_rings.h"
#include "garage/upgrade_loader.h"
#include "platform/car_physics/vehicle_def.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/content/car_models.h"
#include "scenes/content/garage_shop.h"

namespace pitlane::scenes {
using pitlane::garage::Car_Spoiler;
using pitlane::garage::ColorLoader;
using pitlane::garage::Neons_Tuning;
using pitlane::garage::T_Rings;
using pitlane::garage::UpgradeLoader;

namespace {

// The two meshes are made on first use and shared by every piece after that. Any kind other than
// Cylinder comes back as the box.
std::shared_ptr<Mesh> shape(PrimitiveKind kind) {
    static std::shared_ptr<Mesh> box = Mesh::primitive(PrimitiveKind::Box);
    static std::shared_ptr<Mesh> cylinder = Mesh::primitive(PrimitiveKind::Cylinder);
    return kind == PrimitiveKind::Cylinder ? cylinder : box;
}

std::shared_ptr<Material> material(const std::string& shader, const std::string& name, Color c) {
    auto m = Material::create(shader, name);
    m->set_color(c);
    return m;
}

// The defaults let a caller name just the fields it needs. When `mesh` is set it wins over `kind`;
// `size` scales either one.
struct PieceDef {
    const char* name = "Piece";
    Vec3 pos{0, 0, 0};
    Vec3 size{1, 1, 1};
    Vec3 euler{0, 0, 0};
    PrimitiveKind kind = PrimitiveKind::Box;
    std::shared_ptr<Mesh> mesh;  // instead of the primitive
};

SceneObject* piece(SceneObject& parent, const PieceDef& d, std::shared_ptr<Material> mat) {
    SceneObject* obj = parent.engine().create_object(d.name, &parent.transform());
    obj->transform().set_local_position(d.pos);
    obj->transform().set_local_euler_angles(d.euler);
    obj->transform().set_local_scale(d.size);
    auto* r = obj->add<MeshRenderer>();
    r->mesh = d.mesh ? d.mesh : shape(d.kind);
    r->set_shared_material(std::move(mat));
    return obj;
}

// Ten rim groups: one model of each under every wheel, all switched off; the holder shows one.
// The rim's face looks out from the car, so the left wheels wear it mirrored.
void add_rims(SceneObject& root, const VehicleDef& def) {
    auto* holder = root.add<T_Rings>();
    holder->carID = def.catalogue_index;
    // The same 0.75 factor sizes the tyre in car_looks.cpp, so change both together or the rim no
    // longer matches its tyre. A 0.32 m wheel gives 0.24.
    const float width = def.wheel_radius_m * 0.75f;
    const auto& rows = shop::rims();
    // One material per rim, shared by the wheels of this car. The shop must list at least `kRims`
    // rows, since they are indexed without a check.
    std::vector<std::shared_ptr<Material>> finishes;
    for (int i = 0; i < T_Rings::kRims; ++i) {
        auto m =
            material("Standard", "Rim" + std::to_string(i), rows[static_cast<size_t>(i)].color);
        m->set_float("_Glossiness", 0.8f);
        finishes.push_back(m);
    }
    for (const char* wheel :
         {"Wheel_FL_Model", "Wheel_FR_Model", "Wheel_RL_Model", "Wheel_RR_Model"}) {
        Transform* model = root.transform().find(wheel);
        if (!model) continue;
        // Character 7 of "Wheel_FL_Model" is the side letter, so renaming the wheels breaks this
        // test. The negative x scale on the left does the mirroring.
        const float side = wheel[7] == 'L' ? -1.0f : 1.0f;
        for (int i = 0; i < T_Rings::kRims; ++i) {
            // Two levels: the outer group is what gets switched on and off, while the child
            // carries the mirrored scale.
            SceneObject* group = root.engine().create_object("Rim" + std::to_string(i),
                                                             &model->object().transform());
            SceneObject* rim = root.engine().create_object("Rim", &group->transform());
            rim->transform().set_local_scale(
                {side * width, def.wheel_radius_m, def.wheel_radius_m});
            auto* r = rim->add<MeshRenderer>();
            r->mesh = rim_mesh(i);
            r->set_shared_material(finishes[static_cast<size_t>(i)]);
            group->set_active(false);
            // Entry i gathers rim i of each wheel found, so one index switches the rim on the
            // whole car. A wheel that was skipped adds nothing.
            holder->Wheel_[static_cast<size_t>(i)].emplace_back(group);
        }
    }
}

// Neon i: a glowing strip along each sill and the pool of its light on the ground under the
// car. The renderer lights with the sun alone, so the pool is drawn unlit in the neon's colour;
// the point light is there for renderers that light with it.
void add_neons(SceneObject& root, const VehicleDef& def) {
    auto* holder = root.add<Neons_Tuning>();
    holder->carID = def.catalogue_index;
    const Vec3 b = def.body_size_m;
    int i = 0;
    for (const shop::ItemRow& row : shop::neons()) {
        SceneObject* neon =
            root.engine().create_object("Neon" + std::to_string(i), &root.transform());
        // Row 0 stays an empty object. It still goes into the list, which keeps list positions
        // equal to shop positions.
        if (i > 0) {
            const Color glow = row.color;
            const auto strip = material("Unlit/Color", "NeonStrip", glow);
            // The pool is the strip's colour dimmed to 55 percent: a red of 1.0 becomes 0.55 on
            // the ground.
            const auto pool = material("Unlit/Color", "NeonPool",
                                       {glow.r * 0.55f, glow.g * 0.55f, glow.b * 0.55f, 1});
            piece(*neon,
                  {.name = "Pool", .pos = {0, 0.015f, 0}, .size = {b.x * 1.35f, 0.01f, b.z * 1.1f}},
                  pool);
            for (float side : {-1.0f, 1.0f}) {
                piece(*neon,
                      {.name = "Strip",
                       .pos = {side * b.x * 0.45f, def.ground_clearance_m * 0.6f, 0},
                       .size = {0.05f, 0.04f, b.z * 0.8f}},
                      strip);
            }
            auto* light = neon->add<Light>();
            light->type = LightType::Point;
            light->color = glow;
            light->intensity = 2;
            light->range = 3;
        }
        neon->set_active(false);
        holder->Neons.emplace_back(neon);
        ++i;
    }
}

// Spoilers: none, a lip on the boot, a wing on two posts, a tall GT wing with end plates, and a
// ducktail. Shapes follow the body; items of no colour of their own wear the factory paint.
void add_spoilers(SceneObject& root, const VehicleDef& def) {
    auto* holder = root.add<Car_Spoiler>();
    holder->carID = def.catalogue_index;
    const Vec3 b = def.body_size_m;
    const float deck = rear_deck_height_m(def);  // the boot lid at the tail
    const float tail = -b.z * 0.5f;
    // Made once per car and shared by all its spoilers that have no colour of their own.
    const auto paint = material("Standard", def.template_name + "SpoilerPaint", def.paint);
    int i = 0;
    for (const shop::ItemRow& row : shop::spoilers()) {
        SceneObject* s =
            root.engine().create_object("Spoiler" + std::to_string(i), &root.transform());
        // Alpha is the marker for a colour of its own, so an opaque black row counts as coloured
        // and does not fall back to the paint.
        const auto finish =
            row.color.a > 0 ? material("Standard", "SpoilerFinish", row.color) : paint;
        // Shapes are chosen by position in the shop's list, so reordering the rows there changes
        // which model is sold under which row. Row 0, and any row past 4, gets an empty object
        // that still holds its place in the list.
        switch (i) {
            case 1:
                piece(*s,
                      {.name = "Lip",
                       .pos = {0, deck + 0.03f, tail + 0.12f},
                       .size = {b.x * 0.9f, 0.05f, 0.22f},
                       .euler = {-12, 0, 0}},
                      finish);
                break;
            case 2:
                piece(*s,
                      {.name = "Blade",
                       .pos = {0, deck + 0.22f, tail + 0.25f},
                       .size = {b.x * 0.85f, 0.05f, 0.32f},
                       .euler = {-6, 0, 0},
                       .mesh = wing_mesh()},
                      finish);
                for (float side : {-1.0f, 1.0f}) {
                    // The post is 0.22 tall and centred 0.1 above the deck, so it runs from 1 cm
                    // inside the boot lid to 0.21 above it, just under the blade's centre at 0.22.
                    piece(*s,
                          {.name = "Post",
                           .pos = {side * b.x * 0.3f, deck + 0.1f, tail + 0.25f},
                           .size = {0.05f, 0.22f, 0.1f}},
                          finish);
                }
                break;
            case 3:
                piece(*s,
                      {.name = "Blade",
                       .pos = {0, deck + 0.42f, tail + 0.18f},
                       .size = {b.x * 1.0f, 0.06f, 0.4f},
                       .euler = {-10, 0, 0},
                       .mesh = wing_mesh()},
                      finish);
                for (float side : {-1.0f, 1.0f}) {
                    // Same fit as the low wing: centred at 0.2 and 0.42 tall, the post reaches
                    // from 0.01 below the deck to 0.41 above, where the blade sits at 0.42.
                    piece(*s,
                          {.name = "Post",
                           .pos = {side * b.x * 0.25f, deck + 0.2f, tail + 0.22f},
                           .size = {0.05f, 0.42f, 0.12f}},
                          finish);
                    // Half the body width to each side, which is where the full-width blade ends.
                    piece(*s,
                          {.name = "EndPlate",
                           .pos = {side * b.x * 0.5f, deck + 0.42f, tail + 0.18f},
                           .size = {0.03f, 0.22f, 0.46f}},
                          finish);
                }
                break;
            case 4:
                piece(*s,
                      {.name = "Ducktail",
                       .pos = {0, deck + 0.05f, tail + 0.1f},
                       .size = {b.x * 0.98f, 0.1f, 0.32f},
                       .euler = {-25, 0, 0}},
                      finish);
                break;
            default:
                break;
        }
        s->set_active(false);
        holder->Spoilers.emplace_back(s);
        ++i;
    }
}

void add_paint(SceneObject& root, const VehicleDef& def) {
    auto* loader = root.add<ColorLoader>();
    loader->CarID = def.catalogue_index;
    loader->Colors = shop::paint_colors();
    // The path is the one the looks part gives its shell. If it is not there yet, `BodyRenderer`
    // keeps its default.
    if (Transform* shell = root.transform().find("Body/Shell")) {
        loader->BodyRenderer = shell->object().get<MeshRenderer>();
    }
    // A packaged body makes no separate roof, so for those cars the shell is the only renderer
    // handed over.
    if (Transform* roof = root.transform().find("Cabin/Roof")) {
        loader->alsoPainted.emplace_back(roof->object().get<MeshRenderer>());
    }
}

void add_upgrades(SceneObject& root, const VehicleDef& def) {
    auto* loader = root.add<UpgradeLoader>();
    loader->enginePower = shop::scaled(def.max_engine_torque, shop::engine_factors());
    loader->maxSpeed = shop::scaled(def.max_speed_kmh, shop::speed_factors());
    // Engine and speed scale a figure taken straight from the definition. The brake base is worked
    // out from mass, wheel radius and grip instead, so changing any of these also moves the brake
    // upgrades.
    loader->brakeUpgrade =
        shop::scaled(shop::tyre_brake_limit_nm(def.mass_kg, def.wheel_radius_m, def.grip),
                     shop::brake_factors());
}

// The five steps don't read each other's results, so their order is free. What matters is that the
// looks part has already dressed the car.
void fit(SceneObject& root, const VehicleDef& def) {
    add_rims(root, def);
    add_neons(root, def);
    add_spoilers(root, def);
    add_paint(root, def);
    add_upgrades(root, def);
}

}  // namespace

void register_car_items(Engine& engine) {
    add_car_part(engine, "items", fit);
}

}  // namespace pitlane::scenes
