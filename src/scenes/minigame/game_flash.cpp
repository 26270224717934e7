// The game scene's full-screen flash: an image over everything whose animator states fade it
// out from a strong ("full"), a medium ("middle") or a light ("little") start.
#include "minigame/vx_showwave.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/game_parts.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_Showwave;

void build_flash(Engine& e, GameParts&) {
    SceneObject* canvas = kit::canvas(e, {.name = "FlashCanvas", .sort_order = 10});
    Image* img = kit::panel(
        e, canvas, {.name = "Flash", .place = {.size = {1920, 1080}}, .color = Color::clear()});
    img->raycast_target = false;
    img->set_alpha(0);
    auto* anim = img->object().add<Animator>();
    const Ref<Image> ref(img);
    auto fade = [ref](float peak) {
        return [ref, peak](Animator&, float t) {
            if (ref) ref->set_alpha(peak * std::max(0.0f, 1 - t));
        };
    };
    anim->add_state({.name = "Idle", .length = 1, .loop = true});
    anim->add_state({.name = "full", .length = 0.8f, .sample = fade(0.9f)});
    anim->add_state({.name = "middle", .length = 0.35f, .sample = fade(0.35f)});
    anim->add_state({.name = "little", .length = 0.25f, .sample = fade(0.2f)});
    img->object().add_configured<vx_Showwave>([](vx_Showwave& w) {
        w.Vignette = Sprite{.name = "Vignette", .texture = nullptr};
        w.Full = Sprite{};
    });
}

}  // namespace pitlane::scenes::minigame
