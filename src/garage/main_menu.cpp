/*
 * Builds an inactive copy of every catalogue car at start-up and then shows the one at carIndex.
 * Start-up, browsing and buying all end in SpawnCar, which refreshes the sliders, buttons, price
 * and name, and makes an owned car the selected one through SelectCar. Ownership lives in the
 * saved keys, so SpawnCar reads them afresh after a purchase. createdCars and the catalogue share
 * one index, so CreateCars must run before carIndex is checked or used. The frame update refreshes
 * the balance and the loading bar of a level load.
 */
#include "garage/main_menu.h"

#include <charconv>

#include "garage/spawn_cars.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/single_instance.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "state/names.h"
#include "state/notice.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::garage {

namespace {

// Code points of a UTF-8 text, as [start, end) byte ranges; a stray byte counts as one.
std::vector<std::pair<size_t, size_t>> code_points(const std::string& s) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xE2 shifted right by 4 is 14, so the three bytes of "…"
        // form one range. Continuation bytes are not checked.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, so no range runs past
        // the end.
        if (i + n > s.size()) n = 1;
        out.emplace_back(i, i + n);
        i += n;
    }
    return out;
}

// The shortest text that reads back as the same float, whatever the locale: 0.17, 1.
std::string shortest(float v) {
    // to_chars writes no terminator, so the string is built up to the returned end; 32 bytes hold
    // any float in its shortest form.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

std::string MainMenu::ShownNickname(const std::string& stored) {
    std::string out;
    int shown = 0;
    for (const auto& [from, to] : code_points(stored)) {
        const auto c = static_cast<unsigned char>(stored[from]);
        if (to - from == 1 && (c < 0x20 || c == 0x7f)) continue;
        // The cut happens only when a 21st visible code point turns up: a name of exactly 20 comes
        // back whole, one of 21 as its first 20 and "…". Dropped control characters do not count.
        if (shown == kShownNicknameLength) return out + "\u2026";
        out.append(stored, from, to - from);
        ++shown;
    }
    return out;
}

MainMenu* MainMenu::Instance(Engine& engine) {
    if (!_instance) _instance = engine.find_object_of_type<MainMenu>();
    return _instance.get();
}

void MainMenu::on_create() {
    // A second showroom in the scene would build a second set of copies: it gives way.
    if (!keep_single_instance(_instance, *this)) return;
    if (prefs().get_string(keys::kPlayerNickname, "").empty()) {
        if (nicknamePanel) nicknamePanel->set_active(true);
        if (submitButton) submitButton->on_click.add_listener([this] { SaveNickname(); });
        if (nicknameInput) {
            nicknameInput->activate_input_field();
            // Enter submits, as the button does; losing the focus elsewhere does not.
            nicknameInput->on_end_edit.add_listener([this](const std::string&) {
                const std::string typed = input().input_string();
                if (input().key_down(Key::Return) ||
                    typed.find_first_of("\r\n") != std::string::npos) {
                    SaveNickname();
                }
            });
        }
    } else {
        const std::string stored = prefs().get_string(keys::kPlayerNickname, "");
        const std::string shown = ShownNickname(stored);
        if (shown.size() != stored.size()) {
            log_info("MainMenu: the stored nickname is shown shortened (" +
                     std::to_string(stored.size()) + " bytes)");
        }
        if (usernametext) usernametext->set_text(shown);
    }
    engine().set_time_scale(1);
    // The sound comes back if a level left it paused; the volume the player set stays.
    engine().service<AudioMixer>().paused = false;
    engine().set_target_frame_rate(60);
    tMoney = object().get<T_Money>();
    carIndex = prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
    CreateCars();
    if (carIndex < 0 || carIndex >= car_count()) {
        // A save from a build with more cars: show the first one, keep the key until a car is
        // selected.
        log_info("MainMenu: stored car " + std::to_string(carIndex) +
                 " is not in the catalogue; showing car 0");
        carIndex = 0;
    }
    SpawnCar();
}

void MainMenu::on_destroy() {
    release_single_instance(_instance, *this);
}

void MainMenu::CreateCars() {
    createdCars.clear();
    const auto catalogue = SpawnCars::Instance(engine());
    if (!catalogue) {
        log_error("MainMenu: no car catalogue \"SpawnCars\"");
        return;
    }
    // Without a spawn point the copies stand at the origin with no rotation.
    const Vec3 pos = carSpawnLocation ? carSpawnLocation->transform().position() : Vec3{0, 0, 0};
    const Quat rot = carSpawnLocation ? carSpawnLocation->transform().rotation() : Quat{1, 0, 0, 0};
    VehicleSceneManager& vehicles = VehicleSceneManager::get(engine());
    for (const SpawnCars::Cars& entry : catalogue->cars) {
        VehicleController* car = vehicles.spawn(entry.playerCar, pos, rot, false, false, false);
        SceneObject* obj = car ? &car->object() : nullptr;
        if (obj) {
            // The copy stands on the turntable and turns with it.
            if (auto* body = obj->get<Rigidbody>()) body->is_kinematic = true;
            // It shows what the player bought for it, as the car a level places does.
            wheel_tuning::load(car);
            if (carSpawnLocation) obj->transform().set_parent(&carSpawnLocation->transform(), true);
            obj->set_active(false);
        }
        // A car that failed to spawn still gets an empty entry, so that entry i stays catalogue
        // car i.
        createdCars.emplace_back(obj);
    }
}

void MainMenu::SpawnCar() {
    const auto catalogue = SpawnCars::Instance(engine());
    if (!catalogue || carIndex < 0 || carIndex >= car_count() ||
        carIndex >= static_cast<int>(catalogue->cars.size())) {
        return;
    }
    const SpawnCars::Cars& entry = catalogue->cars[static_cast<size_t>(carIndex)];
    SceneObject* shown = createdCars[static_cast<size_t>(carIndex)].get();
    // The owned key is built from the copy's object name or, without a copy, from the catalogue
    // name plus "(Clone)".
    const std::string owned_key = keys::owned(shown ? shown->name() : entry.playerCar + "(Clone)");
    // A free or unlocked car is marked owned here, before the key is read below, so it shows
    // SELECT and no price.
    if (entry.price <= 0 || entry.unlocked) prefs().set_int(owned_key, 1);

    const float i = static_cast<float>(carIndex);
    // The sliders follow the index alone, not any figure of the car: car 3 gives 0.31, 0.27 and
    // 0.40.
    if (scrollbar1) scrollbar1->set_value(i * 0.07f + 0.1f);
    if (scrollbar2) scrollbar2->set_value(i * 0.04f + 0.15f);
    if (scrollbar3) scrollbar3->set_value(i * 0.05f + 0.25f);
    log_info("scrool: " + shortest(scrollbar1 ? scrollbar1->value() : 0.0f));

    if (prefs().get_int(owned_key, 0) == 1) {
        prefs().set_int(keys::car(carIndex), keys::kOwned);
        if (carPrice) carPrice->object().set_active(false);
        if (buyCarButton) buyCarButton->set_active(false);
        if (selectCarButton) selectCarButton->set_active(true);
        if (modCarPanel) modCarPanel->set_active(true);
        // SelectCar stores this car as the selection if its copy exists, so browsing to an owned
        // car is enough to select it.
        SelectCar();
    } else {
        if (selectCarButton) selectCarButton->set_active(false);
        if (buyCarButton) buyCarButton->set_active(true);
        if (modCarPanel) modCarPanel->set_active(false);
        if (carPrice) {
            carPrice->object().set_active(true);
            carPrice->set_text(format::grouped(entry.price) + " $");
        }
    }
    // Every active copy goes off, the one about to be shown included, and returns to the spawn
    // pose, so a copy moved while on show starts from there next time.
    for (const Ref<SceneObject>& copy : createdCars) {
        if (!copy || !copy->active_in_hierarchy()) continue;
        copy->set_active(false);
        if (carSpawnLocation) {
            copy->transform().set_position(carSpawnLocation->transform().position());
            copy->transform().set_rotation(carSpawnLocation->transform().rotation());
        }
    }
    if (shown) {
        shown->set_active(true);
        currentCar = shown->get<VehicleController>();
    }
    if (vehicleNameText) vehicleNameText->set_text(entry.vehicleName);
    playerDriving = engine().find_with_tag(names::kPlayerDrivingTag);
    if (playerDriving) playerDriving->set_active(false);
}

void MainMenu::SaveNickname() {
    const std::string typed = nicknameInput ? nicknameInput->text() : std::string();
    // Only spaces and tabs count as blank; any other character lets the text through as typed.
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        // No name, or blanks only: the panel stays, says why and keeps the keyboard.
        Notice::Show(kEmptyNicknameHint);
        if (nicknameInput) nicknameInput->activate_input_field();
        return;
    }
    playerNickname = typed;
    // The full text is saved; shortening applies to the label alone.
    prefs().set_string(keys::kPlayerNickname, playerNickname);
    if (usernametext) usernametext->set_text(ShownNickname(playerNickname));
    if (nicknamePanel) nicknamePanel->set_active(false);
    engine().set_time_scale(1);
}

void MainMenu::SelectCar() {
    // Only a car the player owns may be driven: a car browsed to but not bought leaves the
    // selection on the last owned one, which free drive and the races then use.
    if (carIndex < 0 || carIndex >= static_cast<int>(createdCars.size())) return;
    const SceneObject* shown = createdCars[static_cast<size_t>(carIndex)].get();
    // The selection needs both a copy and its owned key, because the key is built from the copy's
    // name.
    if (!shown || prefs().get_int(keys::owned(shown->name()), 0) != 1) return;
    prefs().set_int(keys::kSelectedPlayerCarIndex, carIndex);
}

TimedRoutine MainMenu::PlayBuyEffect() {
    if (particlebuyEffect) particlebuyEffect->play();
    // The routine is suspended here for a second, so the effect is tested again before it is
    // stopped.
    co_await wait_seconds(1);
    if (particlebuyEffect) particlebuyEffect->stop();
}

void MainMenu::BuyCar() {
    const auto catalogue = SpawnCars::Instance(engine());
    if (!catalogue || !tMoney || carIndex < 0 ||
        carIndex >= static_cast<int>(catalogue->cars.size()) || carIndex >= car_count()) {
        return;
    }
    const int price = catalogue->cars[static_cast<size_t>(carIndex)].price;
    // A balance equal to the price is enough. This early test answers with sound 1, as a refusal
    // by Buy does further down.
    if (price > tMoney->totalMoney) {
        log_info("Para yok");
        tMoney->PlayAudio(1);
        return;
    }
    SceneObject* shown = createdCars[static_cast<size_t>(carIndex)].get();
    // The owned key is written in the callback given to Buy, so payment and unlocking are handled
    // in one call.
    const bool bought = tMoney->Buy(price, [&] {
        wheel_tuning::save(current_player_car(engine()));
        if (shown) prefs().set_int(keys::owned(shown->name()), 1);
    });
    if (!bought) {
        tMoney->PlayAudio(1);
        return;
    }
    tMoney->PlayAudio(0);
    start_routine(PlayBuyEffect(), "PlayBuyEffect");
    tMoney->UpdateDisplay();
    // Reading the owned key again is what swaps BUY for SELECT and makes the new car the selected
    // one.
    SpawnCar();
}

void MainMenu::PositiveCarIndex() {
    if (car_count() == 0) return;
    // The index wraps at the end: with 5 cars, 4 becomes 5 and then 0.
    if (++carIndex >= car_count()) carIndex = 0;
    SpawnCar();
}

void MainMenu::NegativeCarIndex() {
    if (car_count() == 0) return;
    // With 5 cars, index 0 becomes -1 and then 4.
    if (--carIndex < 0) carIndex = car_count() - 1;
    SpawnCar();
}

void MainMenu::SelectScene(int levelIndex) {
    // The selection is stored before the load begins, so the level can read it.
    SelectCar();
    if (loadingScreen) loadingScreen->set_active(true);
    // The load is kept in a member so that on_frame can poll its progress; it is null when the
    // position names no scene.
    async = engine().load_scene_async(levelIndex);
    if (!async) log_error("MainMenu: no scene at build position " + std::to_string(levelIndex));
}

void MainMenu::showRewarded5000() {
    if (showRewardedAd) showRewardedAd(0);
}

void MainMenu::QuitGame() {
    engine().quit();
}

void MainMenu::on_frame() {
    if (tMoney) tMoney->UpdateDisplay();
    // The bar is left alone while no load has been started and once the load is done.
    if (async && !async->is_done && loadingBar) loadingBar->set_value(async->progress);
}

}  // namespace pitlane::garage
