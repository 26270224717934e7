// What every scene, or the start-up scene alone, sets up besides its own content: the language
// component, the frame-time overlay and the store services.
#pragma once

namespace pitlane {
class Engine;
class SceneObject;
}  // namespace pitlane
namespace pitlane::settings {
class GameLanguage;
}  // namespace pitlane::settings

namespace pitlane::scenes::kit {

// The scene's "GameLanguage", with the settings screen's markers where the scene has them.
pitlane::settings::GameLanguage* language(Engine& e, SceneObject* select_en = nullptr,
                                          SceneObject* select_tr = nullptr);
// Once per run, in the start-up scene: "StoreServices" (General with the consent form and the
// analytics start-up, kept across loads), the review counter's reset and the overlay.
void startup_services(Engine& e);

}  // namespace pitlane::scenes::kit
