// Skidmarks: the scene's skid marks, one object named "Skidmarks" at the world origin. Wheels
// add sections to a ring of `maxMarks`; consecutive sections of one wheel form a strip, drawn
// as one mesh of quads whose vertex alpha carries each section's intensity. The ring and the
// mesh arrays are sized once, so laying marks allocates nothing: the oldest marks are
// overwritten and so fade out of the mesh.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Mesh;
}  // namespace pitlane

namespace pitlane::vehicles {

struct MarkSection {
    Vec3 pos{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Vec4 tangent{0, 0, 0, 0};
    Vec3 posl{0, 0, 0};   // left edge of the strip here
    Vec3 posr{0, 0, 0};   // right edge
    float intensity = 0;  // 0..1, the alpha of the mark
    int lastIndex = 0;    // the section this one continues; -1 starts a strip
};

class Skidmarks : public Component {
  public:
    // Settings (filled by the scene)
    int maxMarks = 1024;         // ring size
    float markWidth = 0.275f;    // strip width, metres
    float groundOffset = 0.02f;  // lift above the ground along the contact normal
    float minDistance = 0.1f;
    int indexShift = 0;

    // State (written by this component; read by tests)
    int numMarks = 0;  // sections ever added
    std::vector<MarkSection> skidmarks;
    bool updated = false;  // the mesh must be rebuilt

    std::string type_name() const override { return "Skidmarks"; }

    // Adds one section continuing `lastIndex` (-1: a new strip) and returns the index it was
    // written under (not reduced to the ring), or -1 for a negative intensity.
    int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);

    // The quads the mesh holds now (for tests and the renderer's statistics).
    int quad_count() const { return quads_; }

  protected:
    void on_create() override;
    void on_late_frame() override;

  private:
    void rebuild_mesh();
    std::shared_ptr<Mesh> mesh_;
    // The mesh's arrays, swapped in and out so their memory is kept between rebuilds.
    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    int quads_ = 0;
};

}  // namespace pitlane::vehicles
