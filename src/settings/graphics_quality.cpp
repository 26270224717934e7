#include "settings/graphics_quality.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/render/effect_particles.h"
#include "platform/engine/render/render.h"
#include "state/saved_keys.h"

namespace pitlane::settings {

QualityLimits GraphicsQuality::limits(Quality q) {
    switch (q) {
        case Quality::High:
            return {1e9f, 1e9f, 4, 0.0f};
        case Quality::Medium:
            return {220.0f, 450.0f, 2, 160.0f};
        case Quality::Low:
            return {110.0f, 200.0f, 0, 90.0f};
    }
    return {1e9f, 1e9f, 4, 0.0f};
}

const char* GraphicsQuality::name(Quality q) {
    switch (q) {
        case Quality::High:
            return "HIGH";
        case Quality::Medium:
            return "MEDIUM";
        case Quality::Low:
            return "LOW";
    }
    return "HIGH";
}

void GraphicsQuality::set_quality(Quality q) {
    restore_ = quality_ != Quality::High && q == Quality::High;
    quality_ = q;
    engine_.service<RenderSettings>().anti_aliasing = limits(q).anti_aliasing;
    engine_.service<RenderSettings>().prop_distance_m = limits(q).prop_distance_m;
    // Projected shadows redraw what they fall on: LOW goes without them.
    engine_.service<RenderSettings>().projectors = q != Quality::Low;
    // Cars' shadows: their own outline along the sun, a soft oval, a plain patch.
    engine_.service<RenderSettings>().shadow_detail = q == Quality::High     ? ShadowDetail::Shaped
                                                      : q == Quality::Medium ? ShadowDetail::Soft
                                                                             : ShadowDetail::Plain;
    // Smoke, dust, sparks and skid marks: all of them, half, a quarter.
    engine_.service<ParticleEffects>().set_detail(q == Quality::High     ? 1.0f
                                                  : q == Quality::Medium ? 0.5f
                                                                         : 0.25f);
    log_info(std::string("Graphic quality: ") + name(q));
    apply();
}

void GraphicsQuality::choose(Quality q) {
    set_quality(q);
    engine_.prefs().set_int(keys::kGraphicQuality, static_cast<int32_t>(q));
}

Quality GraphicsQuality::saved(const PrefsStore& prefs) {
    const int32_t v = prefs.get_int(keys::kGraphicQuality, 0);
    return v == 1 ? Quality::Medium : v == 2 ? Quality::Low : Quality::High;
}

void GraphicsQuality::frame_begin(Engine&) {
    // The player's saved choice, once the saved game is open (before the first frame).
    if (!loaded_) {
        loaded_ = true;
        if (engine_.prefs().has_int(keys::kGraphicQuality)) set_quality(saved(engine_.prefs()));
    }
    // Cameras come and go (a spawned car brings its own); each is capped as it appears.
    apply();
}

void GraphicsQuality::scene_unloaded(Engine&) {
    have_scene_fog_ = false;
    scene_far_.clear();
}

void GraphicsQuality::apply() {
    // At HIGH the scene's own settings stand untouched, once they are back.
    if (quality_ == Quality::High && !restore_) return;
    RenderSettings& rs = engine_.service<RenderSettings>();
    if (!have_scene_fog_) {
        have_scene_fog_ = true;
        scene_fog_on_ = rs.fog;
        scene_fog_start_ = rs.fog_start_distance;
        scene_fog_end_ = rs.fog_end_distance;
        scene_fog_mode_ = rs.fog_mode;
        scene_fog_color_ = rs.fog_color;
    }
    const QualityLimits lim = limits(quality_);
    if (quality_ == Quality::High) {
        rs.fog = scene_fog_on_;
        rs.fog_start_distance = scene_fog_start_;
        rs.fog_end_distance = scene_fog_end_;
        rs.fog_mode = scene_fog_mode_;
        rs.fog_color = scene_fog_color_;
    } else {
        // Linear fog that ends at the draw distance hides where the scenery stops.
        const float end = std::min(scene_fog_on_ ? scene_fog_end_ : lim.fog_end_m, lim.fog_end_m);
        rs.fog = true;
        rs.fog_mode = scene_fog_on_ ? rs.fog_mode : FogMode::Linear;
        rs.fog_end_distance = end;
        rs.fog_start_distance = std::min(scene_fog_start_, end * 0.25f);
        // A scene without fog of its own fades into the backdrop its camera clears to, the one
        // its menus were laid out against: the default grey swallowed the garage's slate
        // SETTINGS and QUIT buttons.
        const Camera* cam = Camera::main(engine_);
        if (!scene_fog_on_ && cam && cam->clear_flags == CameraClearFlags::SolidColor) {
            rs.fog_color = cam->background_color;
        }
    }
    std::erase_if(scene_far_, [](const auto& entry) { return !entry.second.first; });
    for (Camera* cam : engine_.service<CameraList>().cameras()) {
        if (!cam->alive() || !cam->object().active_in_hierarchy()) continue;
        auto it = scene_far_.find(cam);
        if (it == scene_far_.end() || it->second.first.get() != cam) {
            it = scene_far_.insert_or_assign(cam, std::pair{Ref<Camera>(cam), cam->far_clip}).first;
        }
        cam->far_clip = std::min(it->second.second, lim.draw_distance_m);
    }
    restore_ = false;
}

}  // namespace pitlane::settings
