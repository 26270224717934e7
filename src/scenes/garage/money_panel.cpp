/*
 * Makes the balance label and a separate T_Money object that is given the label and the purchase
 * and error sounds. The label belongs to the canvas, while T_Money and its audio source live
 * outside it.
 */
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/sound_bank.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/widgets.h"
#include "state/t_money.h"

namespace pitlane::scenes::garage {

void build_money_panel(Engine& e, SceneObject* canvas) {
    Text* balance =
        kit::label(e, canvas,
                   {.name = "Money",
                    // Under the advert banner that holds the top right corner.
                    .place = {.anchor = kit::TopRight, .pos = {-230, -150}, .size = {420, 80}},
                    .font_size = 52,
                    .align = TextAnchor::MiddleRight,
                    .style = FontStyle::Bold});
    SceneObject* money = e.create_object("T_Money");
    auto* source = money->add<AudioSource>();
    // Keeps the source silent at the start; the two clips are handed to T_Money below.
    source->play_on_awake = false;
    money->add_configured<T_Money>([&](T_Money& m) {
        m.totalMoneyText = balance;
        m.buyClip = e.asset(sound::clip_asset(sound::kPurchase));
        m.errorClip = e.asset(sound::clip_asset(sound::kError));
    });
}

}  // namespace pitlane::scenes::garage
