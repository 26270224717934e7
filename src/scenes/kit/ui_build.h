// Small helpers for building screen UI in scene builders: canvases, panels, labels, images and
// buttons placed on the 1920×1080 reference canvas.
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/ui.h"

namespace pitlane {
class Engine;
class SceneObject;
}  // namespace pitlane

namespace pitlane::scenes::ui {

// A screen-space root canvas.
SceneObject* canvas(Engine& e, const std::string& name, int sort_order = 0);
// An element anchored at `anchor` (0..1 of the parent), its pivot on that point, offset by
// `pos` canvas units.
SceneObject* element(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                     Vec2 size, Vec2 pivot = {0.5f, 0.5f});
Image* panel(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
             Vec2 size, Color color);
Text* label(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
            Vec2 size, int font_size, const std::string& text, Color color = Color::white(),
            TextAnchor align = TextAnchor::MiddleCenter);
Button* button(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
               Vec2 size, const std::string& caption, Color color);

}  // namespace pitlane::scenes::ui
