// GarageCamera: a camera that glides between fixed viewpoints and keeps looking at one point;
// buttons pick the viewpoint. Gizmo_Model: a marker that only an editor's scene view draws;
// the running game has none, so it holds its look and does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage {

class GarageCamera : public Component {
  public:
    Ref<SceneObject> target;               // the point looked at
    Ref<SceneObject> currentTarget;        // the viewpoint moved to
    float smoothTime = 2;                  // setting: the share of the way covered per second
    Vec3 velocity{0, 0, 0};                // kept as the scene gives it; nothing reads it
    std::vector<Ref<SceneObject>> points;  // setting: the viewpoints

    std::string type_name() const override { return "GarageCamera"; }
    // Element `id` of `points` becomes the viewpoint; an id outside them changes nothing.
    void SwitchTarget(int id);

  protected:
    void on_first_frame() override;
    void on_frame() override;
};

class Gizmo_Model : public Component {
  public:
    Color GColor = Color::white();
    float GSize = 1;
    Vec3 Size{1, 1, 1};  // setting

    std::string type_name() const override { return "Gizmo_Model"; }
};

}  // namespace pitlane::garage
