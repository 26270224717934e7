// A modal dialog built from the UI widgets: a dimmed full-screen backdrop that swallows touches,
// a centred panel with a title, a message and a row of buttons. The service stand-ins (the
// review prompt, the consent form) show their questions with it, so scripts can press the
// buttons by name like any other.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane {

class Engine;
class SceneObject;
class Button;

struct ModalButtonDef {
    std::string name{};
    std::string text{};
    float width = 300;  // canvas units
    Color color{0.2f, 0.2f, 0.25f, 1.0f};
};

struct ModalDef {
    std::string name{};  // the root object's name
    std::string title{};
    std::string message{};
    std::vector<ModalButtonDef> buttons{};
    int sort_order = 1000;  // over every scene canvas
};

struct Modal {
    SceneObject* root = nullptr;
    std::vector<Button*> buttons;  // in the order of the definition
};

// Builds the dialog active; its root survives scene loads until destroyed.
Modal build_modal(Engine& e, const ModalDef& def);

}  // namespace pitlane
