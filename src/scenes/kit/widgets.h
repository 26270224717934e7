// Widget definitions for scene builders: plain structs with defaults, filled with designated
// initialisers, one builder each. Positions are canvas units on the 1920×1080 reference canvas.
//
//     kit::button(engine, panel, {.name = "BuyCar", .text = "BUY",
//                                 .place = {.anchor = kit::BottomRight, .pos = {-220, 90},
//                                           .size = {360, 120}}});
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/ui.h"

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

struct CanvasDef {
    std::string name;
    int sort_order = 0;
};

struct PanelDef {
    std::string name;
    Place place;
    Color color = Color::white();
};

struct LabelDef {
    std::string name;
    std::string text;
    Place place;
    int font_size = 44;
    Color color = Color::white();
    TextAnchor align = TextAnchor::MiddleCenter;
    FontStyle style = FontStyle::Normal;
};

struct ButtonDef {
    std::string name;
    std::string text;
    Place place;
    Color color{0.2f, 0.2f, 0.25f, 1.0f};
    int font_size = 44;
    Color text_color = Color::white();
};

// A screen-space root canvas that stretches over the screen.
SceneObject* canvas(Engine& e, const CanvasDef& def);
// An empty rectangle (a group to hang other widgets on).
SceneObject* element(Engine& e, SceneObject* parent, const std::string& name, const Place& place);
Image* panel(Engine& e, SceneObject* parent, const PanelDef& def);
Text* label(Engine& e, SceneObject* parent, const LabelDef& def);
// A coloured panel with a Button and a bold caption child named "Text".
Button* button(Engine& e, SceneObject* parent, const ButtonDef& def);

}  // namespace pitlane::scenes::kit
