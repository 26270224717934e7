// A race level without cars or tracks: the level object with its controller, countdown images,
// menus and clock, the finish trigger, the HUD holder and the player's position label. Tests
// drive it by setting the finish flags or the clock and stepping frames.
#pragma once

#include <array>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/text.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "race/race_hud.h"

namespace pitlane::testing {

struct RaceFixture {
    explicit RaceFixture(int level = 0, float minutes = 2, float seconds = 59) {
        engine.prefs().set_int("Level_ID", level);
        auto text = [&](const char* name) { return engine.create_object(name)->add<Text>(); };
        SceneObject* hud_obj = engine.create_object("DrivingControls");
        hud = hud_obj->add_configured<race::RaceHud>([&](race::RaceHud& h) {
            h.Levelname_finish = text("Levelname_finish");
            h.Levelname_gameover = text("Levelname_gameover");
            h.LevelNameGamePlay = text("LevelNameGamePlay");
            h.Level_FinishScore = text("Level_FinishScore");
            h.Level_GameOverScore = text("Level_GameOverScore");
            h.Remaining_Time_Finish = text("Remaining_Time_Finish");
            h.Remaining_Time_GameOver = text("Remaining_Time_GameOver");
            h.FinalPosition_Finish = text("FinalPosition_Finish");
            h.FinalPosition_GameOver = text("FinalPosition_GameOver");
            h.RacinLevelCash = text("RacinLevelCash");
        });
        position = text("PlayerPosition");

        engine.begin_creation_batch();
        level_obj = engine.create_object("Level");
        AudioSource* beep = level_obj->add<AudioSource>();
        beep->clip = AudioClip::make("beep", 0.2f);
        beep->play_on_awake = false;
        win = engine.create_object("WinMenu", &level_obj->transform());
        lose = engine.create_object("LoseMenu", &level_obj->transform());
        controls = engine.create_object("ControllerUI", &level_obj->transform());
        clock_panel = engine.create_object("TimeDownMenu", &level_obj->transform());
        win->set_active(false);
        lose->set_active(false);
        SceneObject* finish_obj = engine.create_object("Finish", &level_obj->transform());
        finish_obj->add<BoxCollider>()->is_trigger = true;
        finish = finish_obj->add<race::CheckpointFinish>();
        clock = engine.create_object("Clock", &clock_panel->transform())->add<Text>();
        lm = level_obj->add<race::LevelManager>();
        lm->WinMenu = win;
        lm->LoseMenu = lose;
        lm->ControllerUI = controls;
        lm->TimeDownMenu = clock_panel;
        lm->sure = clock;
        lm->dakika = minutes;
        lm->saniye = seconds;
        for (int i = 0; i < 4; ++i) {
            images[static_cast<size_t>(i)] =
                engine.create_object("Count" + std::to_string(i), &level_obj->transform());
            lm->counter_images[static_cast<size_t>(i)] = images[static_cast<size_t>(i)];
        }
        engine.end_creation_batch();
    }

    // Runs until the countdown is over and the clock runs (2 s + 4 × 1.3 s).
    void run_countdown() { run_seconds(7.3); }
    void run_seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
    // The player's car crosses the finish line with this position text.
    void finish_with(const char* position_text) {
        position->set_text(position_text);
        SceneObject* car = engine.create_object("PlayerCar");
        car->set_tag("Player");
        Collider* body = car->add<BoxCollider>();
        engine.call_trigger(finish, 0, *body);
    }
    int balance() { return engine.prefs().get_int("totalMoneyKey"); }

    pitlane::ScopedLogCapture log_capture_;  // outlives the engine, whose teardown may log
    Engine engine;
    race::RaceHud* hud = nullptr;
    Text* position = nullptr;
    Text* clock = nullptr;
    SceneObject* level_obj = nullptr;
    SceneObject *win = nullptr, *lose = nullptr, *controls = nullptr, *clock_panel = nullptr;
    std::array<SceneObject*, 4> images{};
    race::CheckpointFinish* finish = nullptr;
    race::LevelManager* lm = nullptr;
};

}  // namespace pitlane::testing
