// The credits screen, opened from the settings: the logo, the code's licence and one line per
// packaged file the game loads (its source package, author and licence).
#include <string>

#include "garage/garage_screens.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/image.h"
#include "scenes/content/art_credits.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/logo.h"

namespace pitlane::scenes::garage {
using pitlane::garage::GarageScreens;

// Lays the screen out downwards from the top at fixed offsets, then puts the button that opens it
// on the settings screen. The settings screen has to exist by then: if it is not found, the
// credits are still built and only the button is skipped.
void build_credits_screen(Garage& g) {
    SceneObject* root = screen(g, kCreditsScreen, "CREDITS");
    Image* back = kit::panel(g.e, root,
                             {.name = "CreditsBack",
                              .place = {.anchor = kit::Top, .pos = {0, -590}, .size = {1700, 860}},
                              .color = {0.05f, 0.06f, 0.08f, 0.92f}});
    // The backing is only a backdrop, so it is kept from catching touches.
    back->raycast_target = false;
    kit::logo(g.e, root,
              {.name = "CreditsLogo",
               .place = {.anchor = kit::Top, .pos = {0, -250}, .size = {520, 150}}});
    kit::label(g.e, root,
               {.name = "CodeLicence",
                .text = kCodeLicence,
                .place = {.anchor = kit::Top, .pos = {0, -350}, .size = {1600, 50}},
                .font_size = 30,
                .color = {1, 0.85f, 0.3f, 1}});
    float y = -400;
    int i = 0;
    for (const ArtCredit& c : art_credits()) {
        kit::label(g.e, root,
                   {.name = "Credit" + std::to_string(i++),
                    .text = c.file + "  -  " + c.package + ", " + c.author + ", " + c.licence,
                    .place = {.anchor = kit::Top, .pos = {0, y}, .size = {1640, 34}},
                    .font_size = 21,
                    .color = {0.86f, 0.88f, 0.92f, 1}});
        y -= 36;
    }
    // After the loop `y` is already one step past the last credit, so this line follows the list
    // whatever its length. Three credits leave `y` at -508 and put it at -522.
    kit::label(g.e, root,
               {.name = "CreditsMade",
                .text = "Every other shape, picture and sound is made by the game's code.",
                .place = {.anchor = kit::Top, .pos = {0, y - 14}, .size = {1600, 40}},
                .font_size = 24,
                .color = {0.7f, 0.72f, 0.76f, 1}});
    if (SceneObject* settings = g.e.find(kSettingsScreen)) {
        Button* open =
            kit::button(g.e, settings,
                        {.name = "OpenCredits",
                         .text = "CREDITS",
                         .place = {.anchor = kit::Top, .pos = {420, -830}, .size = {260, 100}},
                         .color = {0.2f, 0.2f, 0.25f, 1}});
        // The listener keeps its own Ref and tests it on each click, so a click does nothing once
        // the Ref is empty.
        const Ref<GarageScreens> to(g.screens);
        open->on_click.add_listener([to] {
            if (to) to->Open(kCreditsScreen);
        });
    }
}

}  // namespace pitlane::scenes::garage
