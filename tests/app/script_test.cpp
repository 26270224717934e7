// Play scripts: the parser's refusals, every step against a tiny shop scene, and recordings that
// play back to the same input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/recorder.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

using namespace pitlane;
using namespace pitlane::app;

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(ScriptParse, RefusesMalformedLinesNamingFileAndLine) {
    // `line` is the bad script line and `says` a fragment its message must contain, so the wording
    // around the fragment may change without touching the table.
    struct Case {
        const char* line;
        const char* says;
    };
    for (const Case& c : {
             Case{"jump 3", "unknown step \"jump\""},
             Case{"wait", "wait needs a number of seconds"},
             Case{"wait soon", "wait takes a number of seconds, not \"soon\""},
             Case{"wait -1", "not \"-1\""},
             Case{"frames 1.5", "frames takes a number of frames as a whole number, not \"1.5\""},
             Case{"frames 3 4", "takes no more than that: \"4\""},
             Case{"until", "until needs an object name"},
             Case{"until Garage 0", "a positive number of seconds, not \"0\""},
             Case{"until-scene Race later", "not \"later\""},
             Case{"press", "press needs a button name"},
             Case{"press \"Level 2", "no closing quote"},
             Case{"tap 0.5", "tap needs Y"},
             Case{"tap 1.5 0.5", "fractions of the screen from 0 to 1, not 1.5"},
             Case{"key Up", "key needs a key name and down or up"},
             Case{"key Up sideways", "down or up after the key name, not \"sideways\""},
             Case{"key Warp down", "unknown key \"Warp\""},
             Case{"hold Up", "hold needs a key name and a number of seconds"},
             Case{"hold Up long", "not \"long\""},
             Case{"type", "type needs the text to type"},
             Case{"slider Volume", "slider needs a value"},
             Case{"slider Volume loud", "a value as a number, not \"loud\""},
             Case{"expect-text MoneyText", "needs the expected text"},
             Case{"expect-active", "needs an object name"},
             Case{"expect-scene", "needs a scene name"},
             Case{"expect-key Money", "needs the expected value"},
             Case{"screenshot", "needs a PNG file name"},
             Case{"expect-outside ChaseCamera", "needs the name of an object with a box collider"},
             Case{"quit now", "takes no more than that"},
             Case{"touch poke 0 0.5 0.5", "touch takes down, move, up or cancel"},
             Case{"touch down -1 0.5 0.5", "a finger number as a whole number"},
             Case{"mouse-button 3 down", "0 (left), 1 (right) or 2 (middle)"},
             // Numbers out of range would run no frame, or fail at once: typos, said so.
             Case{"wait 1e300", "wait takes at most 1000000 seconds, not \"1e300\""},
             Case{"hold Up 1e300", "hold takes at most 1000000 seconds"},
             Case{"until Garage 1e300", "until takes at most 1000000 seconds"},
             Case{"wait inf", "wait takes"},
             Case{"slider Volume 1e300", "a value as a number, not \"1e300\""},
             Case{"expect-near Car 0 0 nan 1", "as a number, not \"nan\""},
         }) {
        // The bad line comes third, after a comment and a good step.
        const std::string text = std::string("# shop\nwait 1\n") + c.line + "\nquit\n";
        const ParseOutcome r = parse_script(text, "shop.txt");
        EXPECT_FALSE(r.script) << c.line;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with check.
        EXPECT_EQ(r.error.rfind("shop.txt:3: ", 0), 0u) << c.line << " -> " << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.line << " -> " << r.error;
        // A refusal has to fit on one log line, even when it quotes part of the script.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

TEST(ScriptParse, ReadsNamesKeysTextsAndComments) {
    const char* text =
        "  # a comment, then blank lines\n"
        "\n"
        "until Garage   # trailing comments are fine\n"
        "until \"Level 2\" 5\n"
        "key Left Shift down\n"
        "key left shift up\n"
        "hold LeftShift 0.25\n"
        "key \"Right Ctrl\" down\n"
        "type  Hello # not a comment  \n"
        "expect-text Money \"  1,000 $ \"\n"
        "expect-text Lines two\\nlines \\\\ \\\"\n"
        "expect-key Name \"\"\r\n"
        "tap 0 1\n";
    const ParseOutcome r = parse_script(text, "t.txt");
    ASSERT_TRUE(r.script) << r.error;
    const std::vector<Step>& s = r.script->steps;
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[0].kind, StepKind::Until);
    EXPECT_EQ(s[0].name, "Garage");
    // Without a number, until falls back to the default limit; the next step gives its own limit
    // of 5.
    EXPECT_EQ(s[0].seconds, kDefaultUntilSeconds);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].name, "Level 2");
    EXPECT_EQ(s[1].seconds, 5);
    EXPECT_EQ(s[2].kind, StepKind::KeyDown);
    // Key names may hold a blank without quotes, because the last word is the direction. Case does
    // not matter and the blank may be dropped: "Left Shift", "left shift" and "LeftShift" give the
    // same key.
    EXPECT_EQ(s[2].key, Key::LeftShift);
    EXPECT_EQ(s[3].kind, StepKind::KeyUp);
    EXPECT_EQ(s[3].key, Key::LeftShift);
    EXPECT_EQ(s[4].kind, StepKind::Hold);
    EXPECT_EQ(s[4].key, Key::LeftShift);
    EXPECT_EQ(s[4].seconds, 0.25);
    EXPECT_EQ(s[5].key, Key::RightControl);
    // Free text runs to the end of the line: the # belongs to it, unlike after a name, and the
    // blanks around it are trimmed.
    EXPECT_EQ(s[6].text, "Hello # not a comment");
    // Quotes keep the outer blanks that trimming would take away.
    EXPECT_EQ(s[7].text, "  1,000 $ ");
    EXPECT_EQ(s[8].text, "two\nlines \\ \"");
    // This line ends in \r\n. The carriage return must not become part of the text, or the empty
    // value would not stay empty.
    EXPECT_EQ(s[9].text, "");
    EXPECT_EQ(s[10].x, 0);
    EXPECT_EQ(s[10].y, 1);
}

TEST(ScriptParse, KeyNamesAreSdlsAndRoundTrip) {
    // Value 0 is left out, and Count bounds the loop, so a key added before Count is checked
    // without a change here.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(key_from_script_name(script_key_name(k)), k) << script_key_name(k);
    }
    EXPECT_EQ(script_key_name(Key::Return), "Return");
    EXPECT_EQ(script_key_name(Key::LeftControl), "Left Ctrl");
    // Reading takes more spellings than writing gives: "Enter" is accepted, but the key is written
    // as "Return". A name that fits no key gives Key::None.
    EXPECT_EQ(key_from_script_name("Enter"), Key::Return);
    EXPECT_EQ(key_from_script_name("w"), Key::W);
    EXPECT_EQ(key_from_script_name("F12"), Key::F12);
    EXPECT_EQ(key_from_script_name("Hyper"), Key::None);
}

TEST(ScriptParse, FreeTextAndNamesRoundTripThroughTheirEscapes) {
    // The samples are texts that would change if written bare: " padded " would lose its blanks, a
    // line break would split the step, and a lone quote would look like an opening one.
    for (const char* t : {"plain", "", " padded ", "\"quoted\"", "tab\there", "a\\b", "two\nlines",
                          "\"", "#1 100%"}) {
        const ParseOutcome r = parse_script("type " + escape_free_text(t) + "\n", "t");
        ASSERT_TRUE(r.script) << r.error;
        EXPECT_EQ(r.script->steps[0].text, t);
    }
    // Names need their own quoting: a bare #hash would start a comment, and a bare Level 2 holds a
    // blank.
    for (const char* n : {"Buy", "Level 2", "#hash", "say \"hi\""}) {
        const ParseOutcome r = parse_script("press " + quote_name(n) + "\n", "t");
        ASSERT_TRUE(r.script) << r.error;
        EXPECT_EQ(r.script->steps[0].name, n);
    }
}

TEST(ScriptParse, UnknownScenesAreRefusedBeforeTheRun) {
    // The parser accepts any scene name, since it is not given the list of scenes. The check is a
    // separate pass over the parsed steps, and an empty string means that every name is known.
    const ParseOutcome r = parse_script("wait 1\nuntil-scene Garage\nexpect-scene Shop\n", "s.txt");
    ASSERT_TRUE(r.script);
    EXPECT_EQ(check_scene_names(*r.script, {"Shop", "Garage"}), "");
    EXPECT_EQ(check_scene_names(*r.script, {"Shop"}),
              "s.txt:2: no scene named \"Garage\"; the scenes are: Shop");
}

// ---------------------------------------------------------------------------------------------
// The shop: a tiny scene with one of each control the steps reach.

// Counts what game code sees of the keyboard, the touches and the mouse.
class InputProbe : public Component {
  public:
    int space_frames = 0;  // frames with Space held
    int space_downs = 0;
    std::vector<Touch> touches;  // every touch of every frame
    // Runs parallel to touches: entry i is the frame in which touches[i] was seen, so both must
    // grow together.
    std::vector<int64_t> touch_frames;
    // The mouse fields hold only the latest frame's state, while the counters and lists above add
    // up over the whole run.
    bool mouse_held = false;
    Vec2 mouse{0, 0};

  protected:
    void on_frame() override {
        // The bools add as 0 or 1. A key held for three frames adds 3 here but only 1 to
        // space_downs, which counts the frames in which it goes down.
        space_frames += input().key(Key::Space);
        space_downs += input().key_down(Key::Space);
        for (const Touch& t : input().touches()) {
            touches.push_back(t);
            touch_frames.push_back(time().frame_count);
        }
        mouse_held = input().mouse_button(0);
        mouse = input().mouse_position();
    }
};

// Shows the object "Later" on the 30th frame.
class Reveal : public Component {
  public:
    Ref<SceneObject> later;

  protected:
    void on_frame() override {
        // At the 60 frames a second these tests run at, frame 30 is half a second in. So "until
        // Later 0.25" gives up first, while "until Later" with the default limit sees the object
        // appear.
        if (time().frame_count == 30 && later) later->set_active(true);
    }
};

// Places an element by its offset from the middle of the parent, in pixels at 1920x1080: an offset
// of {0, 0} on the canvas lands at (960, 540).
SceneObject* element(Engine& e, SceneObject* parent, std::string name, Vec2 pos, Vec2 size) {
    SceneObject* o = e.create_object(std::move(name), &parent->transform());
    auto* rt = o->add<RectTransform>();
    rt->anchored_position = pos;
    rt->size_delta = size;
    return o;
}

Button* button(Engine& e, SceneObject* parent, std::string name, Vec2 pos) {
    SceneObject* o = element(e, parent, std::move(name), pos, {200, 100});
    o->add<Image>();
    return o->add<Button>();
}

// Builds the scene that the expected messages and positions in the tests refer to. Names, offsets
// and the creation order are part of those expectations, so a change here can break cases far
// below.
void build_shop(Engine& e) {
    SceneObject* canvas = e.create_object("Canvas");
    canvas->add<Canvas>();
    canvas->add<RectTransform>();

    Text* money = element(e, canvas, "MoneyText", {0, 450}, {400, 80})->add<Text>();
    money->text = "1,000 $";
    Button* buy = button(e, canvas, "Buy", {0, 0});
    buy->on_click.add_listener([&e, money] {
        // The default of 1000 matches the "1,000 $" shown at the start. The first press saves 900
        // and shows "900 $". Until then the key is not saved at all, which the "tap beside" case
        // relies on.
        const int left = e.prefs().get_int("Money", 1000) - 100;
        e.prefs().set_int("Money", left);
        money->set_text(format::grouped(left) + " $");
    });
    button(e, canvas, "Locked", {600, 0})->interactable = false;
    button(e, canvas, "Hidden", {-600, 0});
    element(e, canvas, "Cover", {-600, 0}, {300, 200})->add<Image>();  // drawn over Hidden
    button(e, canvas, "Go", {600, -300})->on_click.add_listener([&e] { e.load_scene("Other"); });

    auto* volume = element(e, canvas, "Volume", {0, 300}, {400, 40})->add<Slider>();
    volume->on_value_changed.add_listener([&e](float v) { e.prefs().set_float("Volume", v); });
    // The name is saved only when editing ends, so the scripts press Return and run a frame before
    // they look at the saved key.
    SceneObject* field = element(e, canvas, "Name", {0, -300}, {400, 80});
    field->add<Image>();
    field->add<InputField>()->on_end_edit.add_listener(
        [&e](const std::string& t) { e.prefs().set_string("Name", t); });

    SceneObject* later = e.create_object("Later");
    later->set_active(false);
    // Reveal sits on an object of its own because Later starts inactive and has to be switched on
    // from outside.
    e.create_object("Reveal")->add<Reveal>()->later = later;
    e.create_object("Probe")->add<InputProbe>();

    // A car's body box, a point in its cab and one at the roadside (expect-outside).
    SceneObject* car = e.create_object("Car");
    // The quarter turn lays the 4 long side along x, so the body covers x 8 to 12 and z -1 to 1.
    // InCab at x 11, z 0.5 is inside, and Roadside at z 2.5 is outside.
    car->transform().set_position({10, 0, 0});
    car->transform().set_euler_angles({0, 90, 0});
    car->add_configured<BoxCollider>([](BoxCollider& b) {
        // The centre is raised by half the height, so the box stands on y 0 and reaches up to 1.
        // InCab at y 0.5 is therefore level with the centre, which gives the 0.00 in the expected
        // message.
        b.size = {2, 1, 4};
        b.center = {0, 0.5f, 0};
    });
    e.create_object("InCab")->transform().set_position({11, 0.5f, 0.5f});
    e.create_object("Roadside")->transform().set_position({10, 0.5f, 2.5f});
}

// Says "ready" from its first frame on, as a scene's manager fills its texts then.
class FirstFrameText : public Component {
  protected:
    // The text reads "built" from the moment the scene is built until this runs. A script that
    // looked before the first frame would see the wrong text, which is what the until case on
    // Status guards.
    void on_first_frame() override { object().get<Text>()->set_text("ready"); }
};

void build_other(Engine& e) {
    e.create_object("OtherRoot");
    // The second scene has a probe as well, so probe() also finds one after a scene change. It
    // starts with fresh counts.
    e.create_object("Probe")->add<InputProbe>();
    SceneObject* status = e.create_object("Status");
    status->add<Text>()->text = "built";
    status->add<FirstFrameText>();
}

// Holds one engine with the shop loaded and plays scripts on it. The runner and the recorder are
// declared after the engine, so they are destroyed before the engine they work on.
class Shop : public ::testing::Test {
  protected:
    ScopedLogCapture log_;
    Engine engine;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<InputRecorder> recorder;
    std::vector<std::string> shots;

    void SetUp() override {
        engine.register_scene("Shop", build_shop);
        engine.register_scene("Other", build_other);
        // Index 0 is the scene registered first, Shop. It is loaded at once, so it stands before
        // the first step looks for an object.
        engine.load_scene_now(0);
        // The engine calls this during each frame. The runner must put its input in first, or the
        // recorder would capture the frame without it. Both are checked for null because the hook
        // is installed before either exists.
        engine.set_input_script([this](Engine& e) {
            if (runner) runner->apply_input(e);
            if (recorder) recorder->capture(e);
        });
    }

    // Plays the script to its end; the runner stays for the test to read.
    void play(const std::string& text, bool with_screenshots = false) {
        ParseOutcome parsed = parse_script(text, "shop.txt");
        ASSERT_TRUE(parsed.script) << parsed.error;
        RunnerSettings settings;
        if (with_screenshots) {
            // The callback only notes the path and reports success, so no picture is written.
            // Without a callback a screenshot step fails the script.
            settings.screenshot = [this](const std::string& path, std::string&) {
                shots.push_back(path);
                return true;
            };
        }
        // A second call replaces the runner but keeps the engine, so the scene, the saved keys,
        // the frame count and held buttons carry over from the first script.
        runner = std::make_unique<ScriptRunner>(engine, std::move(*parsed.script), settings);
        // before_frame works through the steps until one needs a frame, and the hook then applies
        // the input inside that frame. The guard stops a script that never ends; its assertion
        // leaves only play, and the calling test goes on.
        for (int guard = 0; runner->before_frame() == ScriptRunner::Next::Frame; ++guard) {
            ASSERT_LT(guard, 100000) << "the script never ends";
            engine.frame();
        }
    }

    // Looks the probe up on every call, because a scene change replaces it. The active scene must
    // hold one, as the result is used without a null check.
    InputProbe& probe() { return *engine.find_object_of_type<InputProbe>(); }
    int64_t frames() const { return engine.time().frame_count; }
};

TEST_F(Shop, EveryStepPassesOrFailsWithItsOneLine) {
    struct Case {
        const char* name;
        const char* script;
        const char* failure;  // "" when the script passes
    };
    const Case cases[] = {
        {"press buys once", "press Buy\nexpect-text MoneyText 900 $\nexpect-key Money 900\n", ""},
        {"the issue's own example", "press Buy\nexpect-text MoneyText \"1,000 $\"\n",
         "script line 2: expected \"1,000 $\" in MoneyText, it shows \"900 $\""},
        {"tap the centre", "tap 0.5 0.5\nexpect-key Money 900\n", ""},
        {"tap beside", "tap 0.1 0.9\nexpect-key Money 900\n",
         "script line 2: expected saved key Money to hold \"900\", it is not saved"},
        {"not interactable", "press Locked\n", "script line 1: button Locked is not interactable"},
        {"covered", "press Hidden\n",
         "script line 1: button Hidden is covered at its centre by Cover"},
        {"no button", "wait 0.1\npress Nowhere\n", "script line 2: no active button named Nowhere"},
        {"until appears", "until Later\nexpect-active Later\n", ""},
        // The object stands from the moment the scene is built; until waits for its frame.
        {"until waits for the new scene's first frame",
         "press Go\nuntil Status\nexpect-text Status ready\n", ""},
        {"until times out", "until Later 0.25\n",
         "script line 1: no active object named Later after 0.25 s"},
        {"until-scene",
         "press Go\nuntil-scene Other 1\nexpect-scene Other\nexpect-active OtherRoot\n", ""},
        {"until-scene times out", "until-scene Other 0.1\n",
         "script line 1: the active scene is Shop after 0.1 s, not Other"},
        {"expect-scene", "expect-scene Other\n",
         "script line 1: the active scene is Shop, not Other"},
        {"expect-active inactive", "expect-active Later\n", "script line 1: Later is not active"},
        {"expect-active missing", "expect-active Ghost\n", "script line 1: no object named Ghost"},
        {"expect-inactive", "expect-inactive Later\nexpect-inactive Ghost\nexpect-inactive Buy\n",
         "script line 3: Buy is active"},
        {"expect-text missing", "expect-text Ghost hi\n",
         "script line 1: no active text named Ghost"},
        {"slider",
         "slider Volume 0.25\nexpect-key Volume 0.25\nslider Volume 1\nexpect-key Volume 1\n"
         "slider Volume 0\nexpect-key Volume 0\n",
         ""},
        {"slider out of range", "slider Volume 2\n",
         "script line 1: slider Volume runs from 0 to 1, not to 2"},
        {"slider missing", "slider Loudness 1\n",
         "script line 1: no active, interactable slider named Loudness"},
        {"type into the focused field",
         "press Name\ntype Ada Lovelace\nexpect-text Name Ada Lovelace\nkey Return down\nframes 1\n"
         "expect-key Name Ada Lovelace\n",
         ""},
        {"expect-key kinds", "slider Volume 0.5\nexpect-key Volume 0.25\n",
         "script line 2: expected saved key Volume to hold \"0.25\", it holds the float 0.5"},
        {"expect-key int", "press Buy\nexpect-key Money lots\n",
         "script line 2: expected saved key Money to hold \"lots\", it holds the int 900"},
        {"expect-key string",
         "press Name\ntype Bo\nkey Return down\nframes 1\nexpect-key Name Bob\n",
         "script line 5: expected saved key Name to hold \"Bob\", it holds the string \"Bo\""},
        {"quit ends the run", "quit\nexpect-active Ghost\n", ""},
        // Turned a quarter round: the box's long side runs along x.
        {"expect-outside", "expect-outside Roadside Car\nexpect-outside InCab Car\n",
         "script line 2: InCab is inside the body of Car, at -0.50 0.00 1.00 from its centre"},
        {"expect-outside without a box", "expect-outside Roadside Probe\n",
         "script line 1: Probe has no box collider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh shop for each case.
        Engine fresh;
        // Cases must not see each other's state: "press buys once" leaves Money at 900, while "tap
        // beside" expects the key not to be saved. Frame 30 for Later also has to count from the
        // start of each case.
        fresh.register_scene("Shop", build_shop);
        fresh.register_scene("Other", build_other);
        fresh.load_scene_now(0);
        ParseOutcome parsed = parse_script(c.script, "shop.txt");
        ASSERT_TRUE(parsed.script) << parsed.error;
        ScriptRunner r(fresh, std::move(*parsed.script));
        fresh.set_input_script([&r](Engine& e) { r.apply_input(e); });
        // The fixture's capture collects lines over the whole test. Emptying it here makes the
        // count below speak for this case alone.
        Log::get().clear_capture();
        for (int guard = 0; r.before_frame() == ScriptRunner::Next::Frame && guard < 10000;
             ++guard) {
            fresh.frame();
        }
        EXPECT_EQ(r.failure(), c.failure);
        // The first character tells whether a failure is expected: an empty string means exit code
        // 0, any other text means 1.
        EXPECT_EQ(r.exit_code(), *c.failure ? 1 : 0);
        if (*c.failure) {
            EXPECT_EQ(Log::get().count(c.failure), 1) << "one error line in the log";
        }
        // The hook refers to r, which is destroyed before fresh, so it is taken out first.
        fresh.set_input_script(nullptr);
    }
}

TEST_F(Shop, WaitFramesAndHoldCountFrameTime) {
    // At 60 frames a second, 0.5 s is 30 frames and 0.25 s is 15, so the whole script takes 30 + 7
    // + 15 + 2 = 54 frames.
    play("wait 0.5\nframes 7\nhold Space 0.25\nframes 2\n");
    EXPECT_EQ(frames(), 30 + 7 + 15 + 2);
    EXPECT_TRUE(runner->done());
    EXPECT_FALSE(runner->quit());  // it ran out
    EXPECT_EQ(probe().space_frames, 15);
    // A hold is one press: the key goes down once, stays down for its 15 frames and is released
    // before the script ends.
    EXPECT_EQ(probe().space_downs, 1);
    EXPECT_FALSE(engine.input().key(Key::Space));
}

TEST_F(Shop, KeysChangeTheNextFrameOnly) {
    // Key steps take no frame of their own. Space is held for the first three frames, then
    // released for one; the last down and up both fall before the same frame, which counts as a
    // press but not as a held frame.
    play(
        "key Space down\nframes 3\nkey Space up\nframes 1\nkey Space down\nkey Space up\nframes "
        "1\n");
    EXPECT_EQ(probe().space_frames, 3);
    EXPECT_EQ(probe().space_downs, 2);  // the press and release in one frame still counts
}

TEST_F(Shop, APressIsAFingerDownAndUpAtTheButtonsCentre) {
    play("frames 2\npress Buy\n");
    const auto& t = probe().touches;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[1].phase, TouchPhase::Ended);
    // Two idle frames come first, then the finger is down in frame 3 and up in frame 4: a press
    // takes two frames.
    EXPECT_EQ(probe().touch_frames, (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(t[0].position, Vec2(960, 540));  // the button sits at the centre of 1920x1080
    EXPECT_EQ(t[0].finger_id, 0);
    EXPECT_EQ(engine.prefs().get_int("Money"), 900);
    // The finger is gone afterwards, also without a device backend to replace the touches.
    engine.frame();
    EXPECT_EQ(engine.input().touch_count(), 0);
}

TEST_F(Shop, RawTouchesHaveThePhasesAndMovementOfARealFinger) {
    // Each touch step takes effect in the next frame. That gives Began in frame 1, Moved in 2,
    // Stationary in 3, where the finger rests, and Ended in 4.
    play(
        "touch down 2 0.5 0.5\nframes 1\ntouch move 2 0.75 0.5\nframes 2\ntouch up 2 0.75 0.25\n"
        "frames 1\n");
    const auto& t = probe().touches;
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[1].phase, TouchPhase::Moved);
    // From 0.5 to 0.75 of a 1920 pixel width is 480 pixels.
    EXPECT_EQ(t[1].delta_position, Vec2(480, 0));
    EXPECT_EQ(t[2].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[3].phase, TouchPhase::Ended);
    EXPECT_EQ(t[3].position, Vec2(1440, 810));  // y from the top: 0.25 down is 810 px up
    // The time counts from the finger's last change, not from the last frame: it moved in frame 2
    // and lifted in frame 4, two frames later.
    EXPECT_FLOAT_EQ(t[3].delta_time, 2.0f / 60.0f);
    for (const Touch& x : t) EXPECT_EQ(x.finger_id, 2);
}

TEST_F(Shop, MouseStepsMoveThePointerAndHoldButtons) {
    play("mouse 0.25 0.5\nmouse-button 0 down\nframes 1\n");
    EXPECT_TRUE(probe().mouse_held);
    EXPECT_EQ(probe().mouse, Vec2(480, 540));
    // The button is still held from the first script, because that state lives in the engine and
    // not in the runner.
    play("mouse-button 0 up\nframes 1\n");
    EXPECT_FALSE(probe().mouse_held);
}

TEST_F(Shop, ScreenshotsGoToTheRunsCameraOrFail) {
    play("frames 1\nscreenshot a.png\nframes 1\nscreenshot b.png\n", true);
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_FALSE(runner->failed());
    // Played without the callback this time, so the step fails instead of being passed over.
    play("screenshot c.png\n");
    EXPECT_EQ(runner->failure(),
              "script line 1: no screenshot c.png: this run cannot take screenshots");
}

TEST_F(Shop, ARecordingPlaysBackToTheSameInput) {
    // The recorder must exist before play starts, since the hook captures from the first frame on.
    recorder = std::make_unique<InputRecorder>("# shop\n");
    play(
        "wait 0.25\npress Buy\nhold Space 0.5\nkey Up down\nkey Up up\nslider Volume 0.75\n"
        "press Name\ntype Grace \"G\" \\ Hopper\nkey Return down\nframes 3\nkey Return up\n"
        "touch down 3 0.2 0.3\nframes 2\ntouch move 3 0.4 0.3\nframes 1\ntouch up 3 0.4 0.3\n"
        "mouse 0.1 0.1\nmouse-button 1 down\nframes 4\nmouse-button 1 up\nwait 1\n");
    ASSERT_FALSE(runner->failed()) << runner->failure();
    // The total frame count lets the recorder write the idle time after the last input, which ends
    // up as the "wait 1" before quit.
    const std::string recorded = recorder->text(frames());
    // These values are kept for comparison with the replay, which runs on an engine of its own.
    const int64_t frames_first = frames();
    const std::vector<Touch> touches_first = probe().touches;
    const int spaces_first = probe().space_frames;
    EXPECT_NE(recorded.find("wait 1\nquit\n"), std::string::npos) << recorded;

    Engine again;
    again.register_scene("Shop", build_shop);
    again.register_scene("Other", build_other);
    again.load_scene_now(0);
    // The replay is recorded too, with the same heading, so the two recordings can be compared
    // character for character.
    InputRecorder re("# shop\n");
    ParseOutcome parsed = parse_script(recorded, "recorded.txt");
    ASSERT_TRUE(parsed.script) << parsed.error << "\n" << recorded;
    ScriptRunner replay(again, std::move(*parsed.script));
    again.set_input_script([&](Engine& e) {
        replay.apply_input(e);
        re.capture(e);
    });
    while (replay.before_frame() == ScriptRunner::Next::Frame) again.frame();
    // The first script simply ran out, but a recording ends in a quit step, so here quit is true.
    EXPECT_TRUE(replay.quit());
    EXPECT_EQ(again.time().frame_count, frames_first);
    EXPECT_EQ(re.text(again.time().frame_count), recorded);
    EXPECT_EQ(again.prefs().get_int("Money"), 900);
    EXPECT_EQ(again.prefs().get_float("Volume"), engine.prefs().get_float("Volume"));
    // The typed line held a single backslash before a blank, which stands for itself, and bare
    // quotes inside the text. All of them must survive recording and replay.
    EXPECT_EQ(again.prefs().get_string("Name"), "Grace \"G\" \\ Hopper");
    InputProbe& p = *again.find_object_of_type<InputProbe>();
    EXPECT_EQ(p.space_frames, spaces_first);
    ASSERT_EQ(p.touches.size(), touches_first.size());
    // Positions and times are compared exactly, not within a tolerance: numbers written to the
    // recording must read back to the same values.
    for (size_t i = 0; i < p.touches.size(); ++i) {
        EXPECT_EQ(p.touches[i].position, touches_first[i].position) << i;
        EXPECT_EQ(p.touches[i].phase, touches_first[i].phase) << i;
        EXPECT_EQ(p.touches[i].delta_time, touches_first[i].delta_time) << i;
    }
    // The hook refers to replay and re, which are destroyed before the engine.
    again.set_input_script(nullptr);
}

}  // namespace
