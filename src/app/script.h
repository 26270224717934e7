// Play scripts: the plain-text files that `pitlane --script FILE` plays and `--record FILE` writes.
// One step a line; a '#' at the start of a line or after a blank starts a comment, except inside
// the free text that ends `type`, `expect-text` and `expect-key` (it runs to the end of the line).
//
//   wait S                    run frames for S seconds of frame time
//   frames N                  run N frames
//   until NAME [S]            run frames until an active object NAME exists (at most S s, 30)
//   until-scene NAME [S]      run frames until NAME is the active scene
//   press NAME                touch the centre of the active, interactable button NAME (2 frames);
//                             an input field pressed so takes the keyboard
//   tap X Y                   one touch at X, Y: fractions of the screen from the top left (2)
//   key KEY down|up           a keyboard key by its SDL name ("Up", "Space", "Left Shift")
//   hold KEY S                key down, S seconds of frames, key up
//   type TEXT                 the rest of the line typed into the focused input field (1 frame)
//   slider NAME V             drag the active slider NAME to the value V (2 frames)
//   expect-text NAME TEXT     the active text NAME shows exactly TEXT
//   expect-active NAME        an object NAME is active
//   expect-inactive NAME      no object NAME is active
//   expect-scene NAME         NAME is the active scene
//   expect-key KEY VALUE      the saved key KEY holds VALUE
//   expect-near NAME X Y Z R  the active object NAME stands within R metres of X, Y, Z
//   expect-outside NAME BODY  the active object NAME stands outside the box collider of the
//                             active object BODY (a camera clear of a car's body)
//   screenshot FILE           the current frame as a PNG
//   quit                      end the run, exit 0
//
// What a recording needs besides (the raw form of what a finger or a mouse did):
//   touch down|move|up|cancel ID X Y    one finger's event, X Y as for tap
//   mouse X Y                           the mouse pointer moves there
//   mouse-button B down|up              mouse button B (0 left, 1 right, 2 middle)
//
// A NAME is one word or a double-quoted string ("Level 2"). Free text is trimmed at both ends
// unless it stands in double quotes ("" is the empty text); "\n", "\t", "\\" and "\"" in it stand
// for a newline, a tab, a backslash and a quote.
//
// Keyboard, touch and mouse steps change the input of the next frame and take no frame of
// their own (press, tap, type and slider run the frames a finger needs, so that a check right
// after them sees what they did). Checks look at the game between two frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/input.h"

namespace pitlane::app {

enum class StepKind {
    Wait,
    Frames,
    Until,
    UntilScene,
    Press,
    Tap,
    KeyDown,
    KeyUp,
    Hold,
    Type,
    Slider,
    ExpectText,
    ExpectActive,
    ExpectInactive,
    ExpectScene,
    ExpectKey,
    ExpectNear,
    ExpectOutside,
    Screenshot,
    Quit,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
};

struct Step {
    StepKind kind = StepKind::Quit;
    int line = 0;         // line number in the script, from 1
    std::string name;     // object, scene, saved key or file name
    std::string text;     // typed text, expected text or value; expect-outside: the body
    Key key = Key::None;  // keyboard steps
    double seconds = 0;   // wait, hold, until timeouts
    int64_t count = 0;    // frames; finger id; mouse button
    double x = 0, y = 0;  // tap, touch and mouse: fractions from the top left; slider value in x
    Vec3 at{0, 0, 0};     // expect-near: the world point, and the distance allowed
    double within_m = 0;
};

struct Script {
    std::string file;  // as named on the command line ("-" for standard input)
    std::vector<Step> steps;
};

struct ParseOutcome {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: problem" when the script is refused
};

// The default time an `until` waits.
inline constexpr double kDefaultUntilSeconds = 30;

ParseOutcome parse_script(std::string_view text, const std::string& file);

// Scene names are checked against the build list before the first frame: a misspelt scene in
// `until-scene` would otherwise only show as a timeout. Empty when all are known.
std::string check_scene_names(const Script& script, const std::vector<std::string>& scenes);

// SDL's key names (case does not matter), plus the engine's own spellings ("LeftShift").
Key key_from_script_name(std::string_view name);
// The SDL name of a key, as a recording writes it.
std::string_view script_key_name(Key key);

// Free text as a script line holds it (the reverse of the escapes above).
std::string escape_free_text(std::string_view text);
// A NAME as a script line holds it: quoted when it has blanks, quotes or a leading '#'.
std::string quote_name(std::string_view name);
// The shortest decimal form that reads back as the same double.
std::string shortest(double v);

}  // namespace pitlane::app
