// CarShadow: on a car, its shadow on the ground, as the quality asks (RenderSettings::
// shadow_detail). Shaped (HIGH): the car's outline cast along the sun onto the ground under
// it, rebuilt every frame from a few dozen points of the car's own meshes, one blended mesh
// with a feathered edge. Soft (MEDIUM): the looks' soft oval. Plain (LOW): a smaller dark
// octagon without a texture, the least to draw. One of the three shows at a time.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

class CarShadow : public Component {
  public:
    // Settings (filled by the car's looks).
    Ref<SceneObject> soft;                   // the soft oval (MEDIUM)
    Vec2 footprint_m{1.8f, 4.2f};            // width and length of the plain patch (LOW)
    float darkness = 0.55f;                  // alpha of the shaped and plain shadows
    float feather_m = 0.22f;                 // the shaped shadow's soft edge
    Vec3 default_sun_dir{0.25f, -1, 0.35f};  // without a sun in the scene

    std::string type_name() const override { return "CarShadow"; }

    // Which one shows now, and the outline's corners (tests read them).
    ShadowDetail shown() const;
    int outline_points() const { return hull_count_; }
    SceneObject* shaped_object() const { return shaped_.get(); }
    SceneObject* plain_object() const { return plain_.get(); }

  protected:
    void on_create() override;
    void on_late_frame() override;

  private:
    static constexpr int kSupport = 48;  // directions the car's points are kept for
    void gather_points();
    void build_shaped();
    Ref<SceneObject> shaped_, plain_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> points_;  // car-local: the car's farthest points in kSupport directions
    bool gathered_ = false;
    int shown_ = 0;
    int hull_count_ = 0;
    std::array<Vec2, kSupport> flat_{};
    std::array<Vec2, kSupport * 2 + 2> hull_{};
    // The mesh's arrays, swapped in and out so their memory is kept.
    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace pitlane::vehicles
