/*
 * Builds the nickname question as one hidden tree and hands its root, input field and OK button
 * back through Garage. No listener is attached here, so the panel must be built before the code
 * that takes those pointers from Garage.
 */
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"

namespace pitlane::scenes::garage {

// On a canvas of its own over the garage's, dimming everything else and taking every press
// until the nickname is given. MainMenu shows it on a start without a nickname.
void build_nickname_panel(Garage& g) {
    Engine& e = g.e;
    SceneObject* canvas = kit::canvas(e, {.name = "NicknameUI", .sort_order = 10});
    Image* dim = kit::panel(e, canvas, {.name = "NicknamePanel", .color = {0, 0, 0, 0.7f}});
    // Stretched over the whole canvas, so the dimming covers the screen at any window shape.
    dim->object().get<RectTransform>()->stretch();
    // The dimming panel is also the parent of the box, title, field and button, so switching this
    // one object shows or hides the whole question.
    SceneObject* root = &dim->object();
    kit::panel(e, root,
               {.name = "NicknameBox",
                .place = {.size = {1000, 480}},
                .color = {0.12f, 0.13f, 0.17f, 0.97f}});
    kit::label(e, root,
               {.name = "NicknameTitle",
                .text = "<b>ENTER YOUR NICKNAME</b>",
                .place = {.pos = {0, 150}, .size = {900, 90}},
                .font_size = 56});
    g.nickname_input = kit::input_field(e, root,
                                        {.name = "NicknameInput",
                                         .place = {.pos = {0, 10}, .size = {760, 110}},
                                         .placeholder = "Nickname",
                                         .character_limit = 16,
                                         .color = {0.05f, 0.05f, 0.07f, 1},
                                         .font_size = 56});
    g.nickname_submit = kit::button(e, root,
                                    {.name = "SubmitNickname",
                                     .text = "OK",
                                     .place = {.pos = {0, -150}, .size = {320, 100}},
                                     .color = colors::kForwardButton});
    // Only the panel is switched off; its canvas stays active, so activating the panel is enough
    // to show it.
    root->set_active(false);
    g.nickname_panel = root;
}

}  // namespace pitlane::scenes::garage
