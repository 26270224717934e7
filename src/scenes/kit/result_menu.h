// The result menu shown when a race ends: a tinted panel with a title, the result lines under it
// and two buttons along its bottom edge, the way forward on the right and the way back to the
// garage on the left. It is built hidden; the race controller shows it.
#pragma once

#include <string>
#include <vector>

#include "scenes/kit/widgets.h"

namespace pitlane::scenes::kit {

struct ResultButtonDef {
    std::string name{};
    std::string text{};
    Color color{};
};

struct ResultMenuDef {
    std::string name{};
    std::string title{};
    Color tint{};
    ResultButtonDef forward{};         // bottom right
    ResultButtonDef back{};            // bottom left
    std::vector<std::string> lines{};  // names of the result texts, top to bottom
    // What each line's number is ("Prize"), shown to its left; "" or missing: the line has the
    // whole width to itself.
    std::vector<std::string> captions{};
};

struct ResultMenu {
    SceneObject* root = nullptr;
    Button* forward = nullptr;
    Button* back = nullptr;
    std::vector<Text*> lines;     // in the order of ResultMenuDef::lines
    std::vector<Text*> captions;  // the same order; nullptr for a line without one
};

ResultMenu result_menu(Engine& e, SceneObject* parent, const ResultMenuDef& def);

}  // namespace pitlane::scenes::kit
