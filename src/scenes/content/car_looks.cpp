#include "scenes/content/car_looks.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/car_physics/vehicle_def.h"

namespace pitlane::scenes {

namespace {

std::shared_ptr<Material> material(const std::string& name, Color c) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    return m;
}

// The few shapes a car is made of, shared by every car (they are never changed).
std::shared_ptr<Mesh> shape(PrimitiveKind kind) {
    static std::shared_ptr<Mesh> box = Mesh::primitive(PrimitiveKind::Box);
    static std::shared_ptr<Mesh> cylinder = Mesh::primitive(PrimitiveKind::Cylinder);
    return kind == PrimitiveKind::Cylinder ? cylinder : box;
}

// A box of `size` at `pos` under `parent`, drawn with `mat`.
SceneObject* piece(SceneObject& parent, const char* name, Vec3 pos, Vec3 size,
                   std::shared_ptr<Material> mat, PrimitiveKind kind = PrimitiveKind::Box) {
    SceneObject* obj = parent.engine().create_object(name, &parent.transform());
    obj->transform().set_local_position(pos);
    obj->transform().set_local_scale(size);
    auto* r = obj->add<MeshRenderer>();
    r->mesh = shape(kind);
    r->set_shared_material(std::move(mat));
    return obj;
}

void dress(SceneObject& root, const VehicleDef& def) {
    const auto paint = material(def.template_name + "Paint", def.paint);
    const auto glass = material("Glass", {0.12f, 0.16f, 0.22f, 1});
    const auto trim = material("Trim", {0.08f, 0.08f, 0.09f, 1});
    const auto head = material("Headlight", {1, 0.97f, 0.85f, 1});
    const auto tail = material("Taillight", {0.85f, 0.05f, 0.05f, 1});
    const auto tyre = material("Tyre", {0.07f, 0.07f, 0.07f, 1});

    const Vec3 b = def.body_size_m, c = def.cabin_size_m;
    if (Transform* body = root.transform().find("Body")) {
        SceneObject& o = body->object();
        piece(o, "Shell", {0, 0, 0}, b, paint);
        piece(o, "Bumper", {0, -b.y * 0.3f, b.z * 0.5f + 0.04f}, {b.x * 0.98f, b.y * 0.35f, 0.1f},
              trim);
        piece(o, "RearBumper", {0, -b.y * 0.3f, -b.z * 0.5f - 0.04f},
              {b.x * 0.98f, b.y * 0.35f, 0.1f}, trim);
        for (float side : {-1.0f, 1.0f}) {
            piece(o, "Headlight", {side * b.x * 0.36f, b.y * 0.15f, b.z * 0.5f + 0.02f},
                  {b.x * 0.2f, b.y * 0.22f, 0.06f}, head);
            piece(o, "Taillight", {side * b.x * 0.38f, b.y * 0.15f, -b.z * 0.5f - 0.02f},
                  {b.x * 0.18f, b.y * 0.2f, 0.06f}, tail);
        }
    }
    if (Transform* cabin = root.transform().find("Cabin")) {
        SceneObject& o = cabin->object();
        piece(o, "Glass", {0, 0, 0}, c, glass);
        piece(o, "Roof", {0, c.y * 0.5f + 0.02f, 0}, {c.x * 1.02f, 0.05f, c.z * 0.9f}, paint);
    }
    for (const char* name :
         {"Wheel_FL_Model", "Wheel_FR_Model", "Wheel_RL_Model", "Wheel_RR_Model"}) {
        Transform* model = root.transform().find(name);
        if (!model) continue;
        const float d = def.wheel_radius_m * 2;
        const float width = def.wheel_radius_m * 0.75f;
        // The cylinder stands along y; the wheel turns about x.
        SceneObject* t =
            piece(model->object(), "Tyre", {0, 0, 0}, {d, width, d}, tyre, PrimitiveKind::Cylinder);
        t->transform().set_local_euler_angles({0, 0, 90});
        // The rims are items (car_items.cpp).
    }
}

}  // namespace

void register_car_looks(Engine& engine) {
    add_car_part(engine, "looks", dress);
}

}  // namespace pitlane::scenes
