// The day-night cycle and the car radio in the free-drive and open maps: the cycle is there
// once, on the map's own sun; --time-of-day sets its clock; lamps come on at night; the radio
// key and button open the screen with the radio on; and the screen's internet marker and error
// line when the station's host does not answer (a closed port on the loopback).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/links/screen_sleep.h"
#include "platform/radio/internet_probe.h"
#include "platform/radio/radio.h"
#include "scenes/scenes.h"
#include "world/day_and_night_control.h"
#include "world/day_night_rig.h"
#include "world/randomaudio.h"
#include "world/visual_clock_controller.h"

namespace pitlane::scenes {
using pitlane::world::DayAndNightControl;
using pitlane::world::NightLights;
using pitlane::world::Randomaudio;
using pitlane::world::VisualClockController;
namespace fs = std::filesystem;

namespace {

// A loopback port that nothing listens on: bound, read and closed again.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A map loaded with its data folder, whose station list holds one station on a closed port.
struct Map {
    Map(const char* scene, float time_of_day)
        : dir(fs::temp_directory_path() /
              ("pitlane-daynight-" + std::string(scene) + "-" + std::to_string(::getpid()))),
          engine(make_config(dir)) {
        Log::get().set_console(false);
        std::ofstream(dir / "radio_stations.txt")
            << "Closed FM | http://127.0.0.1:" << closed_port() << "/live\n";
        engine.set_asset(world::kTimeOfDayAsset, std::make_shared<float>(time_of_day));
        scenes::register_all(engine);
        engine.load_scene_now(engine.build_index(scene));
        engine.run_frames(3);
    }
    ~Map() {
        radio::stop_watching_internet();
        Log::get().set_console(true);
    }
    static EngineConfig make_config(const fs::path& d) {
        fs::remove_all(d);
        fs::create_directories(d);
        return EngineConfig{.data_dir = d};
    }
    // One press of `k`: down for a frame, then up (input goes in at the start of a frame).
    void key(Key k) {
        int frame = 0;
        engine.set_input_script([&frame, k](Engine& e) {
            frame++ == 0 ? e.input().press_key(k) : e.input().release_key(k);
        });
        engine.run_frames(2);
        engine.set_input_script({});
    }
    // The screen hangs on the HUD canvas beside its button; closed, it is not found by name.
    SceneObject* screen() {
        SceneObject* button = engine.find("RadioButton");
        Transform* t = button ? button->transform().parent()->find("RadioScreen") : nullptr;
        return t ? &t->object() : nullptr;
    }
    radio::RadioPlayer* player() {
        SceneObject* r = engine.find("Radio");
        return r ? r->get<radio::SimpleRadio>()->player.get() : nullptr;
    }

    fs::path dir;
    Engine engine;
};

std::vector<Light*> directional_lights(Engine& e) {
    std::vector<Light*> out;
    for (Light* l : e.find_objects_of_type<Light>()) {
        if (l->type == LightType::Directional) out.push_back(l);
    }
    return out;
}

struct MapCase {
    const char* scene;
};
const MapCase kMaps[] = {{"FreeDrive"}, {"OpenWorld"}};

TEST(DayNightMaps, OneCycleOnTheMapsOwnSunWithAClockAndTheTimeAsked) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.scene);
        Map m(c.scene, 0.5f);
        ASSERT_EQ(m.engine.find_objects_of_type<DayAndNightControl>().size(), 1u);
        DayAndNightControl* control = m.engine.find_objects_of_type<DayAndNightControl>()[0];
        const std::vector<Light*> suns = directional_lights(m.engine);
        ASSERT_EQ(suns.size(), 1u);
        EXPECT_EQ(suns[0]->object().name(), "Sun");  // the map's own, taken over
        EXPECT_EQ(control->directionalLight.get(), suns[0]);
        EXPECT_EQ(m.engine.service<RenderSettings>().sun.get(), suns[0]);
        EXPECT_NEAR(control->currentTime, 0.5f, 0.01f);
        EXPECT_GT(suns[0]->intensity, 0.9f);
        EXPECT_EQ(m.engine.find_objects_of_type<VisualClockController>().size(), 1u);
    }
}

TEST(DayNightMaps, AtMidnightTheSunIsOutAndTheLampsOfStreetsHousesAndCarsAreOn) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.scene);
        Map m(c.scene, 0.0f);
        DayAndNightControl* control = m.engine.find_objects_of_type<DayAndNightControl>()[0];
        EXPECT_LT(control->currentTime, 0.01f);
        EXPECT_FLOAT_EQ(control->directionalLight->intensity, 0);
        NightLights* night = m.engine.find_objects_of_type<NightLights>()[0];
        int streets = 0, windows = 0, on_cars = 0;
        for (const Ref<SceneObject>& l : night->lights) {
            ASSERT_TRUE(l.get());
            EXPECT_TRUE(l->active_self()) << l->name();
            if (l->transform().parent() &&
                l->transform().parent()->object().name() == "StreetLamp") {
                ++streets;
            }
            windows += l->name() == "LitWindows";
            for (Transform* t = l->transform().parent(); t; t = t->parent()) {
                on_cars += t->object().get<Rigidbody>() != nullptr;
            }
        }
        EXPECT_GT(streets, 20);
        EXPECT_EQ(windows, 1);
        EXPECT_GE(on_cars, 3);  // two lamps and the beam of at least one car
        // Night looks like night: a dark sky and a dim ambient light.
        const Camera* cam = Camera::main(m.engine);
        ASSERT_TRUE(cam);
        EXPECT_LT(cam->background_color.r + cam->background_color.g, 0.1f);
    }
}

TEST(DayNightMaps, RadioKeyAndButtonOpenTheScreenWithTheRadioOnAndCloseItWithTheRadioOff) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.scene);
        Map m(c.scene, 0.5f);
        ASSERT_TRUE(m.screen());
        EXPECT_FALSE(m.screen()->active_self());
        ASSERT_TRUE(m.player());
        EXPECT_EQ(m.player()->station().name, "Closed FM");  // from the data folder's list
        m.key(Key::M);
        EXPECT_TRUE(m.screen()->active_self());
        EXPECT_TRUE(m.player()->is_playing());
        m.key(Key::M);
        EXPECT_FALSE(m.screen()->active_self());
        EXPECT_FALSE(m.player()->is_playing());
        // R stays the put-back's: it leaves the radio alone.
        m.key(Key::R);
        EXPECT_FALSE(m.screen()->active_self());
        Button* button = m.engine.find("RadioButton")->get<Button>();
        ASSERT_TRUE(button->press());
        m.engine.frame();
        EXPECT_TRUE(m.screen()->active_self());
        EXPECT_TRUE(m.player()->is_playing());
        ASSERT_TRUE(button->press());
        m.engine.frame();
        EXPECT_FALSE(m.screen()->active_self());
    }
}

// Frames (each waiting a little real time, for the radio's workers) until `done` or 10 s.
template <typename F>
bool frames_until(Engine& e, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        e.frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A dead station with the network up says the station does not answer, never NO INTERNET;
// without a network the marker shows. ON AIR shows beside neither.
TEST(DayNightMaps, ADeadStationSaysItDoesNotAnswerAndNoInternetMeansNoNetwork) {
    for (const bool network : {true, false}) {
        SCOPED_TRACE(network);
        radio::force_internet_available(network);
        Map m("FreeDrive", 0.5f);
        m.key(Key::M);
        // Hidden objects are not found by name: they are looked up on the open screen.
        SceneObject* marker = &m.screen()->transform().find("InternetNotAvailable")->object();
        Text* error = m.screen()->transform().find("ErrorText")->object().get<Text>();
        Text* state = m.screen()->transform().find("RadioState")->object().get<Text>();
        bool on_air = false, marked = false;
        EXPECT_TRUE(frames_until(m.engine,
                                 [&] {
                                     on_air = on_air || state->text == "ON AIR";
                                     marked = marked || marker->active_self();
                                     return error->text == "No answer from the station" &&
                                            m.engine.time().time > 3;
                                 }))
            << "error \"" << error->text << "\"";
        EXPECT_EQ(marked, !network);
        EXPECT_FALSE(on_air);
        EXPECT_EQ(state->text, "NO SIGNAL");
        EXPECT_EQ(m.engine.find_objects_of_type<DayAndNightControl>().size(), 1u);
    }
    radio::force_internet_available(true, true);
}

// Birds, wind and the like in every map out of doors.
TEST(DayNightMaps, EveryOutdoorMapHasItsAmbientSounds) {
    for (const char* scene : {"FreeDrive", "OpenWorld", "DayNight"}) {
        SCOPED_TRACE(scene);
        Map m(scene, 0.5f);
        const auto ambience = m.engine.find_objects_of_type<Randomaudio>();
        ASSERT_EQ(ambience.size(), 1u);
        EXPECT_FALSE(ambience[0]->audioClips.empty());
        EXPECT_TRUE(ambience[0]->object().get<AudioSource>());
    }
}

TEST(DayNightMaps, ClosingTheRadioScreenOrLeavingTheMapKeepsTheScreenAwake) {
    // The start-up scene's General has asked for a screen that never sleeps.
    links::set_sleep_timeout(links::SleepTimeout::NeverSleep);
    {
        Map m("FreeDrive", 0.5f);
        m.key(Key::M);
        m.key(Key::M);
        EXPECT_EQ(links::sleep_timeout(), links::SleepTimeout::NeverSleep);
        m.engine.load_scene_now(m.engine.build_index("OpenWorld"));
        m.engine.run_frames(2);
        EXPECT_EQ(links::sleep_timeout(), links::SleepTimeout::NeverSleep);
    }
    EXPECT_EQ(links::sleep_timeout(), links::SleepTimeout::NeverSleep);
    links::set_sleep_timeout(links::SleepTimeout::SystemSetting);
}

}  // namespace

}  // namespace pitlane::scenes
