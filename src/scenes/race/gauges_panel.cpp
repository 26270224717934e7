#include "platform/engine/core/engine.h"
#include "race/race_gauges.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {

namespace {

Image* pad(SceneObject* controls, const char* name) {
    Transform* t = controls->transform().find(name);
    return t ? t->object().get<Image>() : nullptr;
}

}  // namespace

void build_gauges(Engine& e, SceneObject* canvas, SceneObject* controls) {
    // The speed between the pedals, where the eye falls when it leaves the road for a moment.
    const kit::Place speed_place{.anchor = kit::Bottom, .pos = {0, 90}, .size = {340, 110}};
    kit::panel(e, canvas, {.name = "SpeedBack", .place = speed_place, .color = colors::kShade});
    Text* speed = kit::label(e, canvas,
                             {.name = "Speedometer",
                              .text = "0 km/h",
                              .place = speed_place,
                              .font_size = 64,
                              .style = FontStyle::Bold});
    // The lap under the level's name, top left beside the pause button.
    Text* lap = kit::label(e, canvas,
                           {.name = "LapCounter",
                            .place = {.anchor = kit::TopLeft, .pos = {350, -140}, .size = {380, 70}},
                            .font_size = 52,
                            .style = FontStyle::Bold});
    Text* wrong = kit::label(e, canvas,
                             {.name = "WrongWay",
                              .text = "WRONG WAY",
                              .place = {.anchor = kit::Top, .pos = {0, -380}, .size = {900, 90}},
                              .font_size = 72,
                              .color = colors::kWarning,
                              .style = FontStyle::Bold});
    wrong->object().set_active(false);

    e.create_object("Gauges", &canvas->transform())->add_configured<RaceGauges>([&](RaceGauges& g) {
        g.speed = speed;
        g.lap = lap;
        g.wrong_way = wrong;
        g.pedals = {Ref<Image>(pad(controls, "Throttle")), Ref<Image>(pad(controls, "Brake")),
                    Ref<Image>(pad(controls, "Left")), Ref<Image>(pad(controls, "Right"))};
        g.pedal_rest = colors::kPedalPad;
        g.pedal_held = colors::kPedalHeld;
    });
}

}  // namespace pitlane::scenes::race
