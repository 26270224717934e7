// GraphicsQuality: the HIGH / MEDIUM / LOW choice of the settings screen. It keeps each scene's
// own fog and camera draw distances as the HIGH look and shortens them below it, so a lower
// setting shows as fog closing in and the far scenery dropping out (and less to draw).
#pragma once

#include <map>
#include <string>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/render.h"

namespace pitlane {
class Engine;
class PrefsStore;
}  // namespace pitlane

namespace pitlane::settings {

enum class Quality { High, Medium, Low };

// The caps a quality puts on what a scene sets.
struct QualityLimits {
    float fog_end_m;        // fog is full at this distance at most
    float draw_distance_m;  // cameras' far clip at most
    int anti_aliasing;      // samples
    float prop_distance_m;  // scenery props farther away are not drawn (0: all are)
};

class GraphicsQuality : public EngineService {
  public:
    explicit GraphicsQuality(Engine& e) : engine_(e) {}

    static QualityLimits limits(Quality q);
    static const char* name(Quality q);  // "HIGH", "MEDIUM", "LOW"

    Quality quality() const { return quality_; }
    void set_quality(Quality q);
    // The player's choice on the settings screen: set and saved, so the next start keeps it.
    void choose(Quality q);
    // The quality saved in `prefs` (HIGH when none or out of range).
    static Quality saved(const PrefsStore& prefs);

    void frame_begin(Engine&) override;
    void scene_unloaded(Engine&) override;

  private:
    void apply();
    Engine& engine_;
    Quality quality_ = Quality::High;
    bool loaded_ = false;   // the saved choice was taken at the first frame
    bool restore_ = false;  // back to HIGH: put the scene's own values back once
    // What the scene itself set, the HIGH look, taken the first time each is seen.
    bool have_scene_fog_ = false;
    bool scene_fog_on_ = false;
    float scene_fog_start_ = 0;
    float scene_fog_end_ = 0;
    FogMode scene_fog_mode_{};
    Color scene_fog_color_{0.5f, 0.5f, 0.5f, 1};
    std::map<Camera*, std::pair<Ref<Camera>, float>> scene_far_;
};

}  // namespace pitlane::settings
