/*
 * Drives the title menu, where CurrentMenu is an index that both picks the caption and decides
 * what LoadOption opens. Saved settings are read at creation and passed through the public
 * setters, so captions and stored values agree from the start. Starting the game takes two steps
 * in order: a mode must be selected, then LoadScene plays a loading animation before the scene
 * changes.
 */
#include "minigame/vx_menu_manager.h"

#include "platform/engine/animation/animation.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/links/link_opener.h"
#include "state/key_masters.h"

namespace pitlane::minigame {

void vx_MenuManager::on_instance_create() {
    if (MenuNameText && !MenuNames.empty()) {
        MenuNameText->set_text(MenuNames[static_cast<size_t>(CurrentMenu)]);
    }
    LoadPrefabs();
    engine().set_time_scale(1);
    for (auto& o : PlayServiceGO) {
        if (o) o->set_active(false);
    }
}

void vx_MenuManager::LoadPrefabs() {
    // With nothing stored, quality falls back to 0, shown as GOOD, and sound to 1, shown as
    // ENABLE; each setter writes the value straight back.
    ChangeQuality(prefs().get_int(KeyMasters::Quality, 0) == 1);
    ChangeAudio(prefs().get_int(KeyMasters::Sound, 1) == 1);
    const float v = std::clamp(prefs().get_float(KeyMasters::Volume, 1.0f), 0.0f, 1.0f);
    // The slider is moved silently because Volume is called explicitly right after it.
    if (VolumeSlider) VolumeSlider->set_value_without_notify(v);
    Volume(v);
    if (NonSelectGMText) NonSelectGMText->set_alpha(0);
}

void vx_MenuManager::ChangeMenu(bool forward) {
    if (MenuNames.empty()) return;
    // Drops a pending caption change, so quick presses end in a single update that shows the final
    // entry.
    cancel_invoke("ChangeButtonText");
    const int n = static_cast<int>(MenuNames.size());
    if (forward) {
        // Wraps at both ends: with 5 entries, forward from 4 gives 0 and back from 0 gives 4.
        CurrentMenu = (CurrentMenu + 1) % n;
    } else {
        CurrentMenu = CurrentMenu == 0 ? n - 1 : CurrentMenu - 1;
    }
    if (ButtonSelectAnim) ButtonSelectAnim->play("change", 0, 0);
    invoke("ChangeButtonText", 0.25, [this] { ChangeButtonText(); });
}

void vx_MenuManager::ChangeButtonText() {
    if (MenuNameText && !MenuNames.empty()) {
        MenuNameText->set_text(MenuNames[static_cast<size_t>(CurrentMenu)]);
    }
}

void vx_MenuManager::LoadOption() {
    // The order of MenuNames must match MenuStates, since only the index is used; an index above 4
    // does nothing.
    switch (static_cast<MenuStates>(CurrentMenu)) {
        case MenuStates::PLAY:
            if (GameModeUI) GameModeUI->set_active(true);
            break;
        case MenuStates::OPTIONS:
            ActiveMenu(1);
            break;
        case MenuStates::CREDITS:
            ActiveMenu(2);
            break;
        case MenuStates::INFO:
            ActiveMenu(3);
            break;
        case MenuStates::QUIT:
            ActiveMenu(4);
            break;
    }
}

void vx_MenuManager::ActiveMenu(int id) {
    // Everything is hidden before the id is checked, so an id without a panel leaves none of them
    // open.
    for (auto& m : Menus) {
        if (m) m->set_active(false);
    }
    if (id >= 0 && id < static_cast<int>(Menus.size()) && Menus[static_cast<size_t>(id)]) {
        Menus[static_cast<size_t>(id)]->set_active(true);
    }
}

void vx_MenuManager::SelectGameMode(int id) {
    prefs().set_int(KeyMasters::GameMode, id);
    GMSelect = true;
}

void vx_MenuManager::SelectGameModeButton(Button* b) {
    for (auto& button : GameModesButtons) {
        if (button) button->interactable = button.get() != b;
    }
}

void vx_MenuManager::CloseSelectGM() {
    if (GameModeUI) GameModeUI->set_active(false);
}

void vx_MenuManager::RateApp() {
    if (!StoreAddress.empty()) engine().service<links::LinkOpener>().open(StoreAddress);
}

void vx_MenuManager::FollowFacebook() {
    if (!SocialAddress.empty()) engine().service<links::LinkOpener>().open(SocialAddress);
}

void vx_MenuManager::LoadScene() {
    if (loading) return;
    // GMSelect starts false with each menu object, so a mode saved in an earlier session does not
    // count as a choice.
    if (!GMSelect) {
        if (NonSelectGMText) {
            NonSelectGMText->set_alpha(0);
            NonSelectGMText->cross_fade_alpha(1, 1.3f, true);
        }
        return;
    }
    loading = true;
    if (LoadAnimator) LoadAnimator->object().set_active(true);
    start_routine(WaitToLoad(), "WaitToLoad");
}

TimedRoutine vx_MenuManager::WaitToLoad() {
    if (LoadAnimator) co_await wait_seconds(LoadAnimator->get_current_state_info(0).length);
    engine().load_scene(GameScene);
}

void vx_MenuManager::ChangeQuality(bool low) {
    if (QualityText) QualityText->set_text(low ? "LOW" : "GOOD");
    prefs().set_int(KeyMasters::Quality, low ? 1 : 0);
}

void vx_MenuManager::ChangeAudio(bool on) {
    if (AudioText) AudioText->set_text(on ? "ENABLE" : "DISABLE");
    prefs().set_int(KeyMasters::Sound, on ? 1 : 0);
}

void vx_MenuManager::Volume(float v) {
    prefs().set_float(KeyMasters::Volume, std::clamp(v, 0.0f, 1.0f));
}

void vx_MenuManager::Quit() {
    engine().quit();
}

}  // namespace pitlane::minigame
