// A level button of the level selection: the level's number on a coloured panel with the
// track's picture under it, and over them a lock panel that the level selection hides once the
// level is unlocked. The lock shows a padlock and its caption side by side under the number, so
// that none of the three covers another.
#pragma once

#include <memory>
#include <string>

#include "scenes/content/ui_colors.h"
#include "scenes/kit/widgets.h"

namespace pitlane::scenes::kit {

struct LevelButtonDef {
    std::string name{};
    std::string text{};  // the level's number as the player counts, from 1
    Place place{};       // its size sets the size of everything on it
    Color color{};
    std::string lock_text = "LOCKED";
    Color lock_color = colors::kLock;
    // The track seen from above, under the number (none: the number alone).
    std::shared_ptr<Texture> picture{};
};

struct LevelButton {
    Button* button = nullptr;
    SceneObject* lock = nullptr;     // "Lock", a child of the button covering it whole
    SceneObject* padlock = nullptr;  // "Padlock", the lock's icon
    Text* lock_label = nullptr;      // the lock's caption, "Text"
    Image* picture = nullptr;        // "TrackPicture", when the def has one
};

LevelButton level_button(Engine& e, SceneObject* parent, const LevelButtonDef& def);

}  // namespace pitlane::scenes::kit
