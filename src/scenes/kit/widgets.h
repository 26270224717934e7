// Widget definitions for scene builders: plain structs with defaults, filled with designated
// initialisers, one builder each. Positions are canvas units on the 1920×1080 reference canvas.
//
//     kit::button(engine, panel, {.name = "BuyCar", .text = "BUY",
//                                 .place = {.anchor = kit::BottomRight, .pos = {-220, 90},
//                                           .size = {360, 120}}});
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace pitlane {
class Engine;
class SceneObject;
}  // namespace pitlane

namespace pitlane::scenes::kit {

// Anchor points (fractions of the parent rectangle, from the bottom left).
inline constexpr Vec2 Center{0.5f, 0.5f};
inline constexpr Vec2 Top{0.5f, 1.0f};
inline constexpr Vec2 Bottom{0.5f, 0.0f};
inline constexpr Vec2 Left{0.0f, 0.5f};
inline constexpr Vec2 Right{1.0f, 0.5f};
inline constexpr Vec2 TopLeft{0.0f, 1.0f};
inline constexpr Vec2 TopRight{1.0f, 1.0f};
inline constexpr Vec2 BottomLeft{0.0f, 0.0f};
inline constexpr Vec2 BottomRight{1.0f, 0.0f};

// Where an element sits in its parent: its pivot is placed on `anchor`, moved by `pos`.
struct Place {
    Vec2 anchor = Center;
    Vec2 pos{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot = Center;
};

struct ElementDef {
    std::string name{};
    Place place{};
};

struct CanvasDef {
    std::string name{};
    int sort_order = 0;
};

struct PanelDef {
    std::string name{};
    Place place{};
    Color color = Color::white();
};

struct LabelDef {
    std::string name{};
    std::string text{};
    Place place{};
    int font_size = 44;
    Color color = Color::white();
    TextAnchor align = TextAnchor::MiddleCenter;
    FontStyle style = FontStyle::Normal;
};

struct ButtonDef {
    std::string name{};
    std::string text{};
    Place place{};
    Color color{0.2f, 0.2f, 0.25f, 1.0f};
    int font_size = 44;
    Color text_color = Color::white();
};

// A bar filled from its left edge as its value rises, for progress such as a scene load.
struct SliderDef {
    std::string name{};
    Place place{};
    Color back_color{0.2f, 0.2f, 0.25f, 1.0f};   // the empty part
    Color fill_color{0.15f, 0.55f, 0.2f, 1.0f};  // the filled part
    float min_value = 0;
    float max_value = 1;
    float value = 0;
    bool interactable = false;  // a progress bar is not dragged; one that is has a handle
    Color handle_color{0.9f, 0.92f, 0.95f, 1.0f};
};

// One line the player types into, with a greyed hint while it is empty.
struct InputFieldDef {
    std::string name{};
    Place place{};
    std::string placeholder{};  // the hint shown while the text is empty
    int character_limit = 0;    // in characters; 0: none
    Color color{0.2f, 0.2f, 0.25f, 1.0f};
    int font_size = 44;
    Color text_color = Color::white();
    Color placeholder_color{1.0f, 1.0f, 1.0f, 0.45f};
};

// A screen-space root canvas that stretches over the screen.
SceneObject* canvas(Engine& e, const CanvasDef& def);
// An empty rectangle (a group to hang other widgets on).
SceneObject* element(Engine& e, SceneObject* parent, const ElementDef& def);
Image* panel(Engine& e, SceneObject* parent, const PanelDef& def);
Text* label(Engine& e, SceneObject* parent, const LabelDef& def);
// A label whose text the game writes later (a level number, a place, a lap) shows it in the
// chosen language; a text label or a text in the world. With `source`, the label shows the
// source's text instead, and the source keeps the game's English for the code that reads it.
void in_language(SceneObject& label, Text* source = nullptr);
// A coloured panel with a Button and a bold caption child named "Text".
Button* button(Engine& e, SceneObject* parent, const ButtonDef& def);
// A background panel with a child "Fill" that the slider keeps in step with its value.
Slider* slider(Engine& e, SceneObject* parent, const SliderDef& def);
// A coloured panel with a child "Text" that shows what is typed and a child "Placeholder".
InputField* input_field(Engine& e, SceneObject* parent, const InputFieldDef& def);
// The scene's "Notice" (a canvas of its own over the menus): the short line that says why a
// press did nothing, hidden until something shows it.
SceneObject* notice(Engine& e);

}  // namespace pitlane::scenes::kit
