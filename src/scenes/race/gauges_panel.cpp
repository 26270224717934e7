#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_rotation.h"
#include "race/race_gauges.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {
using pitlane::race::RaceGauges;

namespace {

Image* pad(SceneObject* controls, const char* name) {
    Transform* t = controls->transform().find(name);
    return t ? t->object().get<Image>() : nullptr;
}

// The wrong-way arrow's picture: a white arrow pointing up, with a dark rim that keeps it
// readable over a bright sky; the image's colour tints the white. Edges are smoothed by the
// distance of each pixel from the outline.
std::shared_ptr<Texture> arrow_texture() {
    constexpr int kSize = 96;
    constexpr float kRim = 4;  // pixels
    // Tip, right of the head, the shaft's right side and foot, then back up the left side.
    const std::array<Vec2, 7> outline{{{0.5f, 0.95f},
                                       {0.92f, 0.5f},
                                       {0.66f, 0.5f},
                                       {0.66f, 0.06f},
                                       {0.34f, 0.06f},
                                       {0.34f, 0.5f},
                                       {0.08f, 0.5f}}};
    auto signed_distance = [&](Vec2 p) {  // in pixels, negative inside
        float nearest = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const Vec2 a = outline[j] * float(kSize), b = outline[i] * float(kSize);
            const Vec2 ab = b - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            nearest = std::min(nearest, glm::length(p - (a + ab * t)));
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) {
                inside = !inside;
            }
        }
        return inside ? -nearest : nearest;
    };
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = signed_distance({x + 0.5f, y + 0.5f});
            const float white = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float alpha = std::clamp(0.5f - (d - kRim), 0.0f, 1.0f);
            const uint8_t grey = static_cast<uint8_t>(std::lround(255 * white));
            uint8_t* out = &px[static_cast<size_t>((y * kSize + x) * 4)];
            out[0] = out[1] = out[2] = grey;
            out[3] = static_cast<uint8_t>(std::lround(255 * alpha));
        }
    }
    auto tex = std::make_shared<Texture>("WrongWayArrow", kSize, kSize);
    tex->wrap = WrapMode::Clamp;
    tex->set_pixels(std::move(px));
    return tex;
}

}  // namespace

void build_gauges(Engine& e, SceneObject* canvas, SceneObject* controls) {
    // The speed between the pedals, where the eye falls when it leaves the road for a moment.
    // Wide enough for "288 km/sa" too.
    const kit::Place speed_place{.anchor = kit::Bottom, .pos = {0, 90}, .size = {400, 110}};
    kit::panel(e, canvas, {.name = "SpeedBack", .place = speed_place, .color = colors::kShade});
    Text* speed = kit::label(e, canvas,
                             {.name = "Speedometer",
                              .text = "0 km/h",
                              .place = speed_place,
                              .font_size = 64,
                              .style = FontStyle::Bold});
    // The lap under the level's name, top left beside the pause button.
    Text* lap =
        kit::label(e, canvas,
                   {.name = "LapCounter",
                    .place = {.anchor = kit::TopLeft, .pos = {350, -140}, .size = {380, 70}},
                    .font_size = 52,
                    .style = FontStyle::Bold});
    kit::in_language(lap->object());
    Text* wrong = kit::label(e, canvas,
                             {.name = "WrongWay",
                              .text = "WRONG WAY",
                              .place = {.anchor = kit::Top, .pos = {-65, -380}, .size = {720, 90}},
                              .font_size = 72,
                              .color = colors::kWarning,
                              .style = FontStyle::Bold});
    // After the words (the two together centred, clear of the car below), an arrow turned
    // towards the way of the race; it shows and hides with them.
    Image* arrow = kit::panel(e, &wrong->object(),
                              {.name = "WrongWayArrow",
                               .place = {.anchor = kit::Right, .pos = {70, 0}, .size = {110, 110}},
                               .color = colors::kWarning});
    arrow->set_sprite({.texture = arrow_texture()});
    arrow->raycast_target = false;
    UiRotation* turn = arrow->object().add<UiRotation>();
    wrong->object().set_active(false);

    e.create_object("Gauges", &canvas->transform())->add_configured<RaceGauges>([&](RaceGauges& g) {
        g.speed = speed;
        g.lap = lap;
        g.wrong_way = wrong;
        g.wrong_way_arrow = turn;
        g.pedals = {Ref<Image>(pad(controls, "Throttle")), Ref<Image>(pad(controls, "Brake")),
                    Ref<Image>(pad(controls, "Left")), Ref<Image>(pad(controls, "Right"))};
        g.pedal_rest = colors::kPedalPad;
        g.pedal_held = colors::kPedalHeld;
    });
}

}  // namespace pitlane::scenes::race
