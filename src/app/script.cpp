/*
 * Reads play scripts into steps and supplies the writing half that a recording needs.
 * parse_script() cuts the text into lines and hands each to a LineParser, which pulls words from a
 * Words cursor and fills one Step. The first problem in a line is kept in the parser's error_, and
 * the first bad line ends the whole parse with its file and line number. The writers at the end
 * (script_key_name, escape_free_text, quote_name, shortest) must stay in step with these readers,
 * or a recorded script no longer plays back as it was played.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/core/format.h"

namespace pitlane::app {

namespace {

// SDL's names for the keys the engine knows; a recording writes these.
struct KeyName {
    Key key;
    std::string_view sdl;
};
// Searched in both directions: by name when reading and by key when writing. A spelling that
// should be accepted but never written belongs in kAliases.
constexpr KeyName kSdlNames[] = {
    {Key::Space, "Space"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Delete, "Delete"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::LeftShift, "Left Shift"},
    {Key::RightShift, "Right Shift"},
    {Key::LeftControl, "Left Ctrl"},
    {Key::RightControl, "Right Ctrl"},
    {Key::LeftAlt, "Left Alt"},
    {Key::RightAlt, "Right Alt"},
};
// Other spellings people type for the same keys.
constexpr KeyName kAliases[] = {
    {Key::Return, "Enter"},
    {Key::Escape, "Esc"},
    {Key::LeftControl, "Left Control"},
    {Key::RightControl, "Right Control"},
};

// Folds only A to Z, so the result does not depend on the locale; other bytes must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

// Past these a step would run no frames or never end; such a number is a typo.
constexpr double kLongestSeconds = 1e6;  // eleven days of frames
// Bounds the size of a number with either sign; exactly 1e9 still passes.
constexpr double kLargestNumber = 1e9;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// One line's words: plain words, double-quoted strings, and a '#' word that ends the line.
class Words {
  public:
    explicit Words(std::string_view line) : line_(line) {}

    // False at the end of the line (or a comment). `error` is set for an unclosed quote.
    bool next(std::string& out, std::string& error) {
        skip_blanks();
        // A '#' starts a comment only where a word would begin, so a#b is one word.
        if (pos_ >= line_.size() || line_[pos_] == '#') return false;
        out.clear();
        if (line_[pos_] != '"') {
            while (pos_ < line_.size() && !is_blank(line_[pos_])) out += line_[pos_++];
            return true;
        }
        ++pos_;
        while (pos_ < line_.size() && line_[pos_] != '"') {
            // Inside quotes a backslash makes the next character literal, so "a\"b" gives a"b.
            // There is no newline escape here as there is in unescape(): \n in a quoted name is
            // just n.
            if (line_[pos_] == '\\' && pos_ + 1 < line_.size()) ++pos_;
            out += line_[pos_++];
        }
        if (pos_ >= line_.size()) {
            error = "a quoted name has no closing quote";
            return false;
        }
        ++pos_;
        return true;
    }

    // The rest of the line after one separating blank, as it stands.
    std::string_view rest() {
        if (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
        return line_.substr(pos_);
    }

  private:
    void skip_blanks() {
        while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    }
    // A view, not a copy: the script text has to outlive the cursor.
    std::string_view line_;
    size_t pos_ = 0;
};

std::string unescape(std::string_view text) {
    // A text in double quotes is the text between them (so "" is the empty text).
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[i + 1];
            if (c == 'n' || c == 't' || c == '\\' || c == '"') {
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Parses one line into `step`; returns the problem, or empty.
class LineParser {
  public:
    LineParser(std::string_view line, Step& step) : words_(line), step_(step) {}

    // Returns the first error found. Words left over after a complete step are an error too, so a
    // mistyped argument is not silently dropped. Free text is exempt because it has already taken
    // the rest of the line.
    std::string parse() {
        std::string verb;
        if (!words_.next(verb, error_)) return error_;
        verb_ = verb;
        parse_verb();
        if (error_.empty() && !free_text_) {
            std::string extra;
            if (words_.next(extra, error_))
                error_ = verb_ + " takes no more than that: \"" + extra + "\"";
        }
        return error_;
    }

  private:
    // The readers called here each take the next words from the same cursor, so the order of the
    // calls is the order of the arguments in the script. Once error_ is set they return empty
    // values, which is harmless because a step with an error is thrown away.
    void parse_verb() {
        const std::string& v = verb_;
        if (v == "wait") {
            kind(StepKind::Wait);
            step_.seconds = seconds("a number of seconds");
        } else if (v == "frames") {
            kind(StepKind::Frames);
            step_.count = whole("a number of frames", 0);
        } else if (v == "until" || v == "until-scene") {
            kind(v == "until" ? StepKind::Until : StepKind::UntilScene);
            step_.name = name(v == "until" ? "an object name" : "a scene name");
            // The time limit is optional, so the default goes in first and is replaced only when
            // another word follows. A limit of 0 is refused.
            step_.seconds = kDefaultUntilSeconds;
            std::string word;
            if (error_.empty() && words_.next(word, error_))
                step_.seconds = seconds_from(word, true);
        } else if (v == "press" || v == "expect-active" || v == "expect-inactive") {
            kind(v == "press"           ? StepKind::Press
                 : v == "expect-active" ? StepKind::ExpectActive
                                        : StepKind::ExpectInactive);
            step_.name = name(v == "press" ? "a button name" : "an object name");
        } else if (v == "expect-scene") {
            kind(StepKind::ExpectScene);
            step_.name = name("a scene name");
        } else if (v == "tap") {
            kind(StepKind::Tap);
            point();
        } else if (v == "key") {
            parse_key();
        } else if (v == "hold") {
            parse_hold();
        } else if (v == "type") {
            kind(StepKind::Type);
            step_.text = free_text("the text to type");
        } else if (v == "slider") {
            kind(StepKind::Slider);
            step_.name = name("a slider name");
            step_.x = number("a value");
        } else if (v == "expect-text") {
            kind(StepKind::ExpectText);
            step_.name = name("a text object's name");
            step_.text = free_text("the expected text");
        } else if (v == "expect-key") {
            kind(StepKind::ExpectKey);
            step_.name = name("a saved key");
            step_.text = free_text("the expected value");
        } else if (v == "expect-near") {
            kind(StepKind::ExpectNear);
            step_.name = name("an object name");
            // Three declarations in a row are evaluated left to right. Put straight into the Vec3
            // call, the three reads would have no fixed order and X, Y and Z could be swapped.
            const double x = number("X"), y = number("Y"), z = number("Z");
            step_.at = Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            step_.within_m = number("a distance in metres");
        } else if (v == "expect-outside") {
            kind(StepKind::ExpectOutside);
            step_.name = name("an object name");
            step_.text = name("the name of an object with a box collider");
        } else if (v == "screenshot") {
            kind(StepKind::Screenshot);
            step_.name = name("a PNG file name");
        } else if (v == "quit") {
            kind(StepKind::Quit);
        } else if (v == "touch") {
            parse_touch();
        } else if (v == "mouse") {
            kind(StepKind::MouseMove);
            point();
        } else if (v == "mouse-button") {
            step_.count = whole("a mouse button (0, 1 or 2)", 0);
            // whole() has already refused negative numbers, so only the upper end is left to
            // check.
            if (error_.empty() && step_.count > 2) {
                error_ = "mouse-button takes 0 (left), 1 (right) or 2 (middle), not " +
                         std::to_string(step_.count);
            }
            const std::string dir = word("down or up");
            if (error_.empty()) {
                if (dir != "down" && dir != "up") {
                    error_ = "mouse-button " + std::to_string(step_.count) +
                             " takes down or up, not \"" + dir + "\"";
                }
                kind(dir == "down" ? StepKind::MouseButtonDown : StepKind::MouseButtonUp);
            }
        } else {
            error_ = "unknown step \"" + v + "\"";
        }
    }

    // Key names may hold blanks, so the last word is taken as the direction and all before it as
    // the name: "key Left Shift down" gives the key "Left Shift", quoted or not.
    void parse_key() {
        std::vector<std::string> ws = all_words();
        if (!error_.empty()) return;
        if (ws.size() < 2) {
            error_ = "key needs a key name and down or up";
            return;
        }
        const std::string dir = ws.back();
        ws.pop_back();
        if (dir != "down" && dir != "up") {
            error_ = "key takes down or up after the key name, not \"" + dir + "\"";
            return;
        }
        kind(dir == "down" ? StepKind::KeyDown : StepKind::KeyUp);
        step_.key = key(join(ws));
    }

    // Read from the back like parse_key: in "hold Left Shift 0.5" the 0.5 is the time and the rest
    // is the key. A time of 0 is accepted.
    void parse_hold() {
        kind(StepKind::Hold);
        std::vector<std::string> ws = all_words();
        if (!error_.empty()) return;
        if (ws.size() < 2) {
            error_ = "hold needs a key name and a number of seconds";
            return;
        }
        step_.seconds = seconds_from(ws.back(), false);
        ws.pop_back();
        if (error_.empty()) step_.key = key(join(ws));
    }

    void parse_touch() {
        const std::string what = word("down, move, up or cancel");
        if (!error_.empty()) return;
        if (what == "down") {
            kind(StepKind::TouchDown);
        } else if (what == "move") {
            kind(StepKind::TouchMove);
        } else if (what == "up") {
            kind(StepKind::TouchUp);
        } else if (what == "cancel") {
            kind(StepKind::TouchCancel);
        } else {
            error_ = "touch takes down, move, up or cancel, not \"" + what + "\"";
            return;
        }
        step_.count = whole("a finger number", 0);
        point();
    }

    void kind(StepKind k) { step_.kind = k; }

    // Ends at the end of the line, at a comment or at an unclosed quote. Only the last sets
    // error_, so callers check that before using the words.
    std::vector<std::string> all_words() {
        std::vector<std::string> out;
        std::string w;
        while (words_.next(w, error_)) out.push_back(w);
        return out;
    }

    static std::string join(const std::vector<std::string>& ws) {
        std::string out;
        for (const std::string& w : ws) out += (out.empty() ? "" : " ") + w;
        return out;
    }

    // Does nothing once there is an error, so a step can call several readers in a row and still
    // report the first problem. An unclosed quote keeps its own message instead of becoming a
    // missing word.
    std::string word(const char* what) {
        std::string w;
        if (!error_.empty()) return w;
        if (!words_.next(w, error_) && error_.empty()) error_ = verb_ + " needs " + what;
        return w;
    }

    // A quoted "" is a word to the cursor but names nothing, so it is refused here.
    std::string name(const char* what) {
        std::string w = word(what);
        if (error_.empty() && w.empty()) error_ = verb_ + " needs " + what + ", not an empty one";
        return w;
    }

    // Takes the line as it stands, so a '#' here belongs to the text: "type a # b" types all of "a
    // # b". Setting free_text_ tells parse() not to look for extra words.
    std::string free_text(const char* what) {
        free_text_ = true;
        if (!error_.empty()) return {};
        std::string_view rest = words_.rest();
        // Blanks at the ends do not show in a file; a text that needs them is quoted.
        while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
        if (rest.empty()) {
            error_ = verb_ + " needs " + what + " (\"\" for an empty one)";
            return {};
        }
        return unescape(rest);
    }

    double number(const char* what) {
        const std::string w = word(what);
        if (!error_.empty()) return 0;
        auto v = format::parse_double(w);
        if (!v || !std::isfinite(*v) || std::fabs(*v) > kLargestNumber) {
            error_ = verb_ + " takes " + what + " as a number, not \"" + w + "\"";
            return 0;
        }
        return *v;
    }

    double seconds(const char* what) {
        const std::string w = word(what);
        return error_.empty() ? seconds_from(w, false) : 0;
    }

    double seconds_from(const std::string& w, bool positive) {
        auto v = format::parse_double(w);
        // The upper bound comes first so that a huge number gets the message that names the limit.
        if (v && *v > kLongestSeconds) {
            error_ = verb_ + " takes at most " + format::plain(static_cast<int>(kLongestSeconds)) +
                     " seconds, not \"" + w + "\"";
            return 0;
        }
        // Asking for "not at least 0" rather than "below 0" turns away NaN as well. Zero passes
        // for wait and hold, but not where `positive` is set.
        if (!v || !(*v >= 0) || (positive && *v == 0)) {
            error_ = verb_ + " takes " + (positive ? "a positive" : "a") +
                     " number of seconds, not \"" + w + "\"";
            return 0;
        }
        return *v;
    }

    int64_t whole(const char* what, int64_t min) {
        const std::string w = word(what);
        if (!error_.empty()) return 0;
        auto v = format::parse_int(w);
        if (!v || *v < min) {
            error_ = verb_ + " takes " + what + " as a whole number, not \"" + w + "\"";
            return 0;
        }
        return *v;
    }

    // Both edges, 0 and 1, are allowed. The range is checked only after both numbers have been
    // read without error.
    void point() {
        step_.x = number("X (a fraction of the screen's width)");
        step_.y = number("Y (a fraction of the screen's height)");
        if (!error_.empty()) return;
        for (double f : {step_.x, step_.y}) {
            if (f < 0 || f > 1) {
                error_ = verb_ + " takes fractions of the screen from 0 to 1, not " + shortest(f);
                return;
            }
        }
    }

    Key key(const std::string& name) {
        const Key k = key_from_script_name(name);
        if (k == Key::None) {
            error_ = "unknown key \"" + name +
                     "\" (keys go by their SDL names, such as Up, Space, Escape, W)";
        }
        return k;
    }

    Words words_;
    Step& step_;
    std::string verb_;
    std::string error_;
    bool free_text_ = false;
};

}  // namespace

// Gives either a whole script and no message, or no script and one message; steps read before a
// bad line are dropped.
ParseOutcome parse_script(std::string_view text, const std::string& file) {
    Script script;
    script.file = file;
    int line_no = 0;
    size_t start = 0;
    // With <= a text that ends in a newline yields one last empty line, which is skipped below.
    // "quit\n" has 5 characters: the first pass sets start to 5, the second to 6, and the loop
    // ends. An empty text gives a script with no steps.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Files with Windows line ends leave a carriage return here, which is not a blank and
        // would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Counted before blank lines and comments are skipped, so messages give the line an editor
        // shows.
        ++line_no;
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        Step step;
        step.line = line_no;
        const std::string error = LineParser(line.substr(first), step).parse();
        if (!error.empty())
            return {std::nullopt, file + ":" + std::to_string(line_no) + ": " + error};
        script.steps.push_back(std::move(step));
    }
    return {std::move(script), ""};
}

// Kept apart from parsing because it needs the list of scenes. Only the two steps that name a
// scene are looked at; the match is exact, case included, and the first unknown name is reported.
std::string check_scene_names(const Script& script, const std::vector<std::string>& scenes) {
    for (const Step& s : script.steps) {
        if (s.kind != StepKind::UntilScene && s.kind != StepKind::ExpectScene) continue;
        if (std::find(scenes.begin(), scenes.end(), s.name) != scenes.end()) continue;
        std::string names;
        for (const std::string& n : scenes) names += (names.empty() ? "" : ", ") + n;
        return script.file + ":" + std::to_string(s.line) + ": no scene named \"" + s.name +
               "\"; the scenes are: " + names;
    }
    return {};
}

// Tries SDL's names, then the aliases, then the engine's own, all without regard to case, so
// "enter" and "Return" give the same key. Key::None means no match.
Key key_from_script_name(std::string_view name) {
    for (const KeyName& k : kSdlNames) {
        if (same_ignoring_case(k.sdl, name)) return k.key;
    }
    for (const KeyName& k : kAliases) {
        if (same_ignoring_case(k.sdl, name)) return k.key;
    }
    // Letters, digits and F1..F12 are spelt alike in SDL and the engine; so are the engine's
    // one-word names for the rest ("LeftShift").
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key k = static_cast<Key>(i);
        if (same_ignoring_case(Input::key_name(k), name)) return k;
    }
    return Key::None;
}

// Prefers SDL's name and falls back to the engine's; key_from_script_name() looks through both.
std::string_view script_key_name(Key key) {
    for (const KeyName& k : kSdlNames) {
        if (k.key == key) return k.sdl;
    }
    return Input::key_name(key);
}

// The counterpart of unescape(). Newlines have to be escaped because a step is a single line.
std::string escape_free_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    // Blanks at either end, or quotes around it, would read differently: quote the whole text.
    const bool needs_quotes = out.empty() || out.front() == ' ' || out.back() == ' ' ||
                              (out.front() == '"' && out.back() == '"' && out.size() >= 2);
    if (!needs_quotes) return out;
    std::string quoted = "\"";
    for (char c : out) {
        // Backslashes were doubled in the loop above, so only quotes are left to escape. The text
        // "hi" with its quotes becomes "\"hi\"", and unescape() takes off just the outer pair.
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Leaves a name bare only if Words::next() would read it back as one plain word. A quote or
// backslash further in needs no escape then, since plain words are taken literally. Left Shift has
// a blank and is written in quotes.
std::string quote_name(std::string_view name) {
    const bool plain = !name.empty() && name.front() != '#' && name.front() != '"' &&
                       name.find_first_of(" \t") == std::string_view::npos;
    if (plain) return std::string(name);
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace pitlane::app
