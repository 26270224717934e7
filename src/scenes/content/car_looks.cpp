/*
 * Gives a bare car its visible body, tyres, shadow, lamps, sounds and hit effects, all from one
 * car part callback. The body comes from one of three builders: a mesh shaped from the car's model
 * row, a packaged model with a repaintable livery, or plain boxes when the packaged one can't be
 * loaded. Each builder collects its lamp renderers in a shared list, which is handed to the lamp
 * component once the body is done. The object names "Shell", "Roof" and "Glass" are a contract:
 * the items and driver parts look them up later.
 */
#include "scenes/content/car_looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/art/art_pack.h"
#include "platform/car_physics/vehicle_def.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/mesh_shapes.h"
#include "platform/engine/render/render.h"
#include "scenes/content/car_models.h"
#include "scenes/content/sound_bank.h"
#include "vehicles/car_impacts.h"
#include "vehicles/car_lamps.h"
#include "vehicles/car_shadow.h"
#include "vehicles/car_sound.h"
#include "vehicles/wheel_effects.h"

namespace pitlane::scenes {
using pitlane::vehicles::CarImpacts;
using pitlane::vehicles::CarLamps;
using pitlane::vehicles::CarShadow;
using pitlane::vehicles::CarSound;
using pitlane::vehicles::WheelEffects;

namespace {

std::shared_ptr<Material> material(const std::string& name, Color c, float gloss = 0.15f,
                                   const std::string& shader = "Standard") {
    auto m = Material::create(shader, name);
    m->set_color(c);
    m->set_float("_Glossiness", gloss);
    return m;
}

SceneObject* object(SceneObject& parent, const char* name, Vec3 pos = {0, 0, 0},
                    Vec3 scale = {1, 1, 1}) {
    SceneObject* obj = parent.engine().create_object(name, &parent.transform());
    obj->transform().set_local_position(pos);
    obj->transform().set_local_scale(scale);
    return obj;
}

// Returns the renderer so that a caller can adjust it further, as the ground shadow does.
MeshRenderer* draw(SceneObject& obj, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    auto* r = obj.add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->set_shared_material(std::move(mat));
    return r;
}

// A box of `size` at `pos` under `parent`.
SceneObject* piece(SceneObject& parent, const char* name, Vec3 pos, Vec3 size,
                   std::shared_ptr<Material> mat, PrimitiveKind kind = PrimitiveKind::Box) {
    // Shared by all pieces of all cars; size comes from the object's scale. Any kind other than
    // Cylinder is drawn as a box.
    static const std::shared_ptr<Mesh> box = Mesh::primitive(PrimitiveKind::Box);
    static const std::shared_ptr<Mesh> cylinder = Mesh::primitive(PrimitiveKind::Cylinder);
    SceneObject* obj = object(parent, name, pos, size);
    draw(*obj, kind == PrimitiveKind::Cylinder ? cylinder : box, std::move(mat));
    return obj;
}

struct Kit {
    std::shared_ptr<Material> paint, glass, trim, head, tail;
};

// Each call makes new materials, so call it once per body and share the result among the pieces.
// The lamps are unlit, so they show their flat colour whatever the sun does.
Kit kit(const VehicleDef& def, float gloss) {
    return {.paint = material(def.template_name + "Paint", def.paint, gloss),
            .glass = material("Glass", {0.1f, 0.13f, 0.17f, 1}, 0.95f),
            .trim = material("Trim", {0.07f, 0.07f, 0.08f, 1}, 0.2f),
            .head = material("Headlight", {0.85f, 0.85f, 0.8f, 1}, 0, "Unlit/Color"),
            .tail = material("Taillight", {0.45f, 0.03f, 0.03f, 1}, 0, "Unlit/Color")};
}

// Filled by whichever body builder runs, then read by `dress`. The pointers are borrowed from the
// lamp objects.
struct Lamps {
    std::vector<MeshRenderer*> head, tail;
};

// Head and tail lamps on the nose and the tail, with a dark grille and bumpers under them.
void add_lamps(SceneObject& body, const CarModelRow& row, const VehicleDef& def, const Kit& k,
               Lamps& lamps) {
    const Vec3 b = def.body_size_m;
    // The profile runs from tail to nose, so its first point is the rear. It must hold at least
    // one point.
    const ProfilePoint nose = row.body.back(), tail = row.body.front();
    for (const bool front : {true, false}) {
        const ProfilePoint& p = front ? nose : tail;
        const float z = (front ? 0.5f : -0.5f) * b.z;
        // Pushes the parts 12 mm beyond the end face, and the bumper twice that, so they are not
        // buried in the shell.
        const float out = front ? 0.012f : -0.012f;
        const float h = b.y * p.height;
        // `w` is a half width, 90 percent of the body's at this end. A body 1.8 wide with a
        // profile width of 0.8 gives 0.648, which puts the lamp centres at 0.454 to each side.
        const float w = b.x * 0.5f * p.width * 0.9f;
        piece(body, front ? "Bumper" : "RearBumper", {0, -b.y * 0.5f + h * 0.16f, z + out * 2},
              {w * 2 * 0.98f, h * 0.3f, 0.08f}, k.trim);
        if (front) {
            // The grille reaches 0.35 of `w` to each side and the lamps begin at 0.49, so the two
            // stay apart even though their heights overlap a little.
            piece(body, "Grille", {0, -b.y * 0.5f + h * 0.5f, z + out},
                  {w * 0.7f, h * 0.22f, 0.03f}, k.trim);
        }
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* lamp = piece(body, front ? "Headlight" : "Taillight",
                                      {side * w * 0.7f, -b.y * 0.5f + h * 0.66f, z + out},
                                      {w * 0.42f, h * 0.2f, 0.04f}, front ? k.head : k.tail);
            (front ? lamps.head : lamps.tail).push_back(lamp->get<MeshRenderer>());
        }
    }
}

void built_body(SceneObject& root, const CarModelRow& row, const VehicleDef& def, Lamps& lamps) {
    const Kit k = kit(def, row.gloss);
    if (Transform* body = root.transform().find("Body")) {
        SceneObject& o = body->object();
        draw(*object(o, "Shell"), body_mesh(row, def), k.paint);
        add_lamps(o, row, def, k, lamps);
    }
    if (Transform* cabin = root.transform().find("Cabin")) {
        SceneObject& o = cabin->object();
        // The flag picks which part of the glasshouse is built, false for the panes and true for
        // the roof. A null mesh means this car has no such part, and no object is made for it.
        if (auto glass = glasshouse_mesh(row, def, false))
            draw(*object(o, "Glass"), glass, k.glass);
        if (auto roof = glasshouse_mesh(row, def, true)) draw(*object(o, "Roof"), roof, k.paint);
    }
}

// ---- packaged bodies ----

// The livery made paintable: the paint turned to shades of grey that the paint colour
// multiplies, marked in the alpha; everything that is not paint (glass, lamps, decals,
// grille) kept as it is. The paint is the livery's most common strong hue.
struct Layers {
    std::shared_ptr<Texture> livery;
    std::shared_ptr<Texture> source;  // held, so that its address keys this entry alone
};

// Hue in degrees from 0 up to 360, with saturation and value from 0 to 1. Orange (1, 0.5, 0) gives
// 30; (1, 0, 0.5) gives -30 and is wrapped to 330. Greys return hue 0, the same as red, so callers
// must look at the saturation before trusting the hue.
float hue_of(float r, float g, float b, float& sat, float& val) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    val = mx;
    sat = mx > 0 ? (mx - mn) / mx : 0;
    if (mx - mn < 1e-5f) return 0;
    float h = mx == r   ? (g - b) / (mx - mn)
              : mx == g ? 2 + (b - r) / (mx - mn)
                        : 4 + (r - g) / (mx - mn);
    h *= 60;
    return h < 0 ? h + 360 : h;
}

// Works in passes over the livery: find the paint's hue, mark how much each texel belongs to it,
// then rewrite those texels as grey. The result is kept per source texture, so cars that share a
// livery pay for this once. The source needs at least three channels of one byte each.
Layers layers_of(const std::shared_ptr<Texture>& tex) {
    static std::map<const Texture*, Layers> made;  // the livery lives for the process
    if (auto it = made.find(tex.get()); it != made.end()) return it->second;
    const int n = tex->channels();
    const auto& px = tex->pixels();
    const size_t count = static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height);
    // A histogram of 36 bins, 10 degrees each.
    std::array<int, 36> bins{};
    for (size_t i = 0; i < count; ++i) {
        float s, v;
        const float h =
            hue_of(px[i * n] / 255.0f, px[i * n + 1] / 255.0f, px[i * n + 2] / 255.0f, s, v);
        // Just strong, fairly bright colours vote, which keeps greys and dark glass from deciding
        // the paint. The modulo catches a hue that rounds up to exactly 360.
        if (s > 0.45f && v > 0.3f) ++bins[static_cast<size_t>(h / 10) % 36];
    }
    // The middle of the winning bin: bin 21 gives 215 degrees. If nothing voted, the first bin
    // wins and the hue is 5.
    const float paint_hue =
        static_cast<float>(std::max_element(bins.begin(), bins.end()) - bins.begin()) * 10 + 5;
    std::vector<uint8_t> rest(count * 4);
    std::vector<float> mask(count);
    double vsum = 0;
    size_t vn = 0;
    for (size_t i = 0; i < count; ++i) {
        float s, v;
        const float h =
            hue_of(px[i * n] / 255.0f, px[i * n + 1] / 255.0f, px[i * n + 2] / 255.0f, s, v);
        float dh = std::abs(h - paint_hue);
        // Hue is a circle: 355 and 5 differ by 350 on paper but are 10 degrees apart.
        dh = std::min(dh, 360 - dh);
        // Fully paint up to 18 degrees from the hue, fading to none at 28, and likewise fading in
        // between saturation 0.25 and 0.4. At 23 degrees and saturation 0.325 both factors are
        // 0.5, so the mask is 0.25. The soft edge avoids hard seams where paint meets decals.
        const float m =
            std::clamp((28 - dh) / 10, 0.0f, 1.0f) * std::clamp((s - 0.25f) / 0.15f, 0.0f, 1.0f);
        mask[i] = m;
        if (m > 0.5f) {
            vsum += v;
            ++vn;
        }
    }
    // The average brightness of the paint; 1 when no texel qualified, which avoids a division by
    // zero.
    const float vref = vn ? static_cast<float>(vsum / static_cast<double>(vn)) : 1;
    for (size_t i = 0; i < count; ++i) {
        float s, v;
        hue_of(px[i * n] / 255.0f, px[i * n + 1] / 255.0f, px[i * n + 2] / 255.0f, s, v);
        // Paint of average brightness becomes 0.9 grey, so the tint comes out close to the chosen
        // colour while shading is kept. Half the average gives 0.45; anything above about 1.11
        // times the average clips to white.
        const float g = std::clamp(0.9f * v / vref, 0.0f, 1.0f) * 255;
        for (int c = 0; c < 3; ++c) {
            const float own = px[i * n + c];
            // A mask of 0 leaves the texel's own colour untouched, and partial values blend
            // towards the grey.
            rest[i * 4 + c] = static_cast<uint8_t>(own + (g - own) * mask[i]);
        }
        // Alpha now carries the paint mask, so any alpha the source had is dropped.
        rest[i * 4 + 3] = static_cast<uint8_t>(mask[i] * 255);
    }
    Layers l;
    l.source = tex;
    l.livery = std::make_shared<Texture>(tex->name + " livery", tex->width, tex->height,
                                         TextureFormat::RGBA8);
    l.livery->set_pixels(std::move(rest));
    l.livery->mipmaps = true;
    l.livery->filter = FilterMode::Bilinear;
    made[tex.get()] = l;
    return l;
}

// Returns false before it has created anything, so the caller can build the box body on a clean
// root.
bool packaged_body(SceneObject& root, const PackagedBody& pb, const VehicleDef& def, float gloss,
                   Lamps& lamps) {
    const auto mesh = art::model(pb.model, {.scale = pb.scale, .z_up = true});
    const auto livery = art::texture(pb.livery);
    Transform* body = root.transform().find("Body");
    if (!mesh || !livery || !body) return false;
    const Layers layers = layers_of(livery);
    // Scales the model so that its axles land on the physics wheels. A wheelbase of 2.6 over model
    // axles at 1.4 and -1.1 gives 1.04. Width has its own factor from the track, so the model may
    // be stretched sideways.
    const float k = def.wheelbase_m / (pb.front_axle_m - pb.rear_axle_m);
    const float kx = def.track_m * 0.5f / pb.half_track_m;
    const float body_mid = def.ground_clearance_m + def.body_size_m.y * 0.5f;
    // The shell is placed relative to the Body object, so Body's height above the ground is taken
    // off first. In z the midpoint of the axles moves to the origin: with the numbers above the
    // offset is -0.156, and the front axle ends at 1.456 - 0.156 = 1.3, half the wheelbase.
    const Vec3 pos{0, wheel_centre_m(def) - body_mid - k * (pb.axle_height_m + pb.drop_m),
                   -k * (pb.front_axle_m + pb.rear_axle_m) * 0.5f};
    const Vec3 scale{kx, k, k};
    // One pass: the paint colour tints the livery where its alpha marks paint.
    auto paint = material(def.template_name + "Paint", def.paint, gloss);
    paint->set_texture("_MainTex", layers.livery);
    paint->set_float("_PaintMask", 1);
    SceneObject& o = body->object();
    draw(*object(o, "Shell", pos, scale), mesh, paint);
    // Lamp glows over the drawn lamps, shown when they are lit.
    const Kit kk = kit(def, gloss);
    // The mesh bounds carried into Body's space. This holds because the shell is only scaled by
    // positive factors and moved, not turned.
    const Vec3 lo = mesh->bounds_min() * scale + pos, hi = mesh->bounds_max() * scale + pos;
    const float h = hi.y - lo.y, w = (hi.x - lo.x) * 0.5f;
    for (const bool front : {true, false}) {
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* lamp = piece(o, front ? "Headlight" : "Taillight",
                                      {side * w * 0.64f, lo.y + h * (front ? 0.36f : 0.42f),
                                       front ? hi.z - 0.04f : lo.z + 0.04f},
                                      {w * 0.26f, h * 0.07f, 0.03f}, front ? kk.head : kk.tail);
            (front ? lamps.head : lamps.tail).push_back(lamp->get<MeshRenderer>());
        }
    }
    return true;
}

// Any null along the way counts as no texture.
bool renderer_has_texture(Transform* t) {
    auto* r = t ? t->object().get<MeshRenderer>() : nullptr;
    return r && r->shared_material() && r->shared_material()->get_texture_slot("_MainTex").texture;
}

// ---- the kit of boxes, for a packaged car when the art pack is missing ----

void box_body(SceneObject& root, const VehicleDef& def, Lamps& lamps) {
    const Kit k = kit(def, 0.4f);
    const Vec3 b = def.body_size_m, c = def.cabin_size_m;
    if (Transform* body = root.transform().find("Body")) {
        SceneObject& o = body->object();
        // Uses the same object names as the other builders, so paint and glass are found here too.
        piece(o, "Shell", {0, 0, 0}, b, k.paint);
        piece(o, "Bumper", {0, -b.y * 0.3f, b.z * 0.5f + 0.04f}, {b.x * 0.98f, b.y * 0.35f, 0.1f},
              k.trim);
        piece(o, "RearBumper", {0, -b.y * 0.3f, -b.z * 0.5f - 0.04f},
              {b.x * 0.98f, b.y * 0.35f, 0.1f}, k.trim);
        for (float side : {-1.0f, 1.0f}) {
            lamps.head.push_back(piece(o, "Headlight",
                                       {side * b.x * 0.36f, b.y * 0.15f, b.z * 0.5f + 0.02f},
                                       {b.x * 0.2f, b.y * 0.22f, 0.06f}, k.head)
                                     ->get<MeshRenderer>());
            lamps.tail.push_back(piece(o, "Taillight",
                                       {side * b.x * 0.38f, b.y * 0.15f, -b.z * 0.5f - 0.02f},
                                       {b.x * 0.18f, b.y * 0.2f, 0.06f}, k.tail)
                                     ->get<MeshRenderer>());
        }
    }
    if (Transform* cabin = root.transform().find("Cabin")) {
        SceneObject& o = cabin->object();
        piece(o, "Glass", {0, 0, 0}, c, k.glass);
        piece(o, "Roof", {0, c.y * 0.5f + 0.02f, 0}, {c.x * 1.02f, 0.05f, c.z * 0.9f}, k.paint);
    }
}

// The turned tyre on every wheel model; the rims are items (car_items.cpp).
void add_tyres(SceneObject& root, const VehicleDef& def) {
    static const auto rubber = material("Tyre", {0.06f, 0.06f, 0.065f, 1}, 0.05f);
    // Keep this equal to the rim width in car_items.cpp.
    const float width = def.wheel_radius_m * 0.75f;
    for (const char* name :
         {"Wheel_FL_Model", "Wheel_FR_Model", "Wheel_RL_Model", "Wheel_RR_Model"}) {
        Transform* model = root.transform().find(name);
        if (!model) continue;
        draw(*object(model->object(), "Tyre", {0, 0, 0},
                     {width, def.wheel_radius_m, def.wheel_radius_m}),
             tyre_mesh(), rubber);
    }
}

// A soft dark oval on the ground under the car: cheap (one blended quad) and it sits the car
// on the road in every scene. CarShadow shows it at MEDIUM, the car's own outline cast along
// the sun at HIGH and a plain patch at LOW.
void add_shadow(SceneObject& root, const VehicleDef& def) {
    // One material for the shadows of all cars, set up on first use.
    static const auto shade = [] {
        auto m = Material::create("Unlit/Transparent", "CarShadow");
        m->set_color({0, 0, 0, 0.6f});
        m->set_texture_name("_MainTex", "Default-Particle");
        m->render_queue = 2900;  // before the other see-through things: it lies under them
        return m;
    }();
    // The quad is turned flat below, so its y scale runs along the car and takes the body's
    // length. The 3 cm lift keeps it from flickering against the ground.
    SceneObject* s = object(root, "Shadow", {0, 0.03f, 0},
                            {def.body_size_m.x * 1.25f, def.body_size_m.z * 1.15f, 1});
    s->transform().set_local_euler_angles({90, 0, 0});
    auto* r = draw(*s, Mesh::primitive(PrimitiveKind::Quad), shade);
    // Otherwise the quad itself would cast and catch shadows in the sun.
    r->shadow_casting = ShadowCasting::Off;
    r->receive_shadows = false;
    root.add_configured<CarShadow>([&](CarShadow& c) {
        c.soft = s;
        c.footprint_m = {def.body_size_m.x * 1.05f, def.body_size_m.z * 1.0f};
    });
}

// Skid marks, smoke and dust off the wheels; the knock and the sparks of a hit.
void add_effects(SceneObject& root) {
    root.add<WheelEffects>();
    root.add_configured<CarImpacts>([&](CarImpacts& c) {
        c.knock_clip = art::sound("sounds/bang.wav");
        if (!c.knock_clip) c.knock_clip = sound_clip(root.engine(), sound::kKnock);
    });
}

// The recorded engine, gear change, gravel and wind of the art pack; the game's own hum and
// squeal where the pack has none.
void add_sound(SceneObject& root) {
    Engine& e = root.engine();
    root.add_configured<CarSound>([&](CarSound& s) {
        s.engine_clip = art::sound("sounds/engine.wav");
        if (!s.engine_clip) {
            s.engine_clip = sound_clip(e, sound::kEngineHum);
            // Set for the hum alone; a recorded engine keeps the component's default.
            s.sample_rpm = 2600;
        }
        // These three have no substitute: whatever the pack returns is used, even nothing.
        s.gear_clip = art::sound("sounds/gear.wav");
        s.gravel_clip = art::sound("sounds/gravel.wav");
        s.wind_clip = art::sound("sounds/wind.wav");
        s.squeal_clip = sound_clip(e, sound::kTyreSqueal);
    });
}

void dress(SceneObject& root, const VehicleDef& def) {
    // Copied once from the second row, so the model table needs at least two.
    static const CarModelRow kPlain = car_models()[1];  // a car with no row of its own
    const CarModelRow* row = car_model(def.template_name);
    Lamps lamps;
    if (row && row->packaged) {
        if (!packaged_body(root, *row->packaged, def, row->gloss, lamps))
            box_body(root, def, lamps);
    } else {
        built_body(root, row ? *row : kPlain, def, lamps);
    }
    add_tyres(root, def);
    add_shadow(root, def);
    // Must follow the body, which fills the lamp lists.
    auto* lights = root.add<CarLamps>();
    for (MeshRenderer* r : lamps.head) lights->head_lamps.emplace_back(r);
    for (MeshRenderer* r : lamps.tail) lights->tail_lamps.emplace_back(r);
    // True only when the packaged livery, with its own drawn lamps, is really on the shell. The
    // box body's shell has plain paint without a texture, so its lamps stay ordinary visible
    // pieces.
    lights->glow_only =
        row && row->packaged && renderer_has_texture(root.transform().find("Body/Shell"));
    add_sound(root);
    add_effects(root);
}

}  // namespace

// Register this before the items and driver parts, which search for the objects made here.
void register_car_looks(Engine& engine) {
    add_car_part(engine, "looks", dress);
}

}  // namespace pitlane::scenes
