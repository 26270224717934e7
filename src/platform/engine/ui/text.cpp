/*
 * Turns rich-text markup into runs of uniform style for UI and world text. The parser makes one
 * pass with a stack of styles whose bottom entry is the caller's base; plain characters gather in
 * a pending buffer that is flushed under the top style just before the stack changes. Text and
 * WorldText take their base from font_style, and Text also applies its canvas colour to the
 * result.
 */
#include "platform/engine/ui/text.h"

namespace pitlane {

namespace {

struct Style {
    int size;
    bool bold, italic;
    Color color;
    std::string tag;  // the tag that opened it
};

bool parse_int(std::string_view s, int& out) {
    // The six-character cap keeps v far below the int limit; signs and spaces fail the digit test,
    // and out is written only on success.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}

bool parse_hex_color(std::string_view s, Color& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    // Alpha starts at 1, so the six-digit form comes out opaque.
    float ch[4] = {1, 1, 1, 1};
    // Each i starts a pair of digits at i + 1 and i + 2, past the '#': #ff8000 gives 255, 128 and
    // 0, each divided by 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int v = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char c = s[i + k];
            int d;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            } else {
                return false;
            }
            v = v * 16 + d;
        }
        ch[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// `<b>`, `<i>`, `<size=N>` or `<color=#rrggbb[aa]>` (without its brackets) applied to `s`, the
// tag noted as what opened it. False, with `s` as it was, for anything else.
bool apply_opening_tag(std::string_view tag, Style& s) {
    if (tag == "b") {
        s.bold = true, s.tag = "b";
        return true;
    }
    if (tag == "i") {
        s.italic = true, s.tag = "i";
        return true;
    }
    if (tag.starts_with("size=")) {
        int n;
        if (!parse_int(tag.substr(5), n)) return false;
        s.size = n, s.tag = "size";
        return true;
    }
    if (tag.starts_with("color=")) {
        Color c;
        if (!parse_hex_color(tag.substr(6), c)) return false;
        s.color = c, s.tag = "color";
        return true;
    }
    return false;
}

}  // namespace

std::vector<TextRun> parse_rich_text(std::string_view text, int base_size, bool base_bold,
                                     bool base_italic, const Color& base_color) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{{base_size, base_bold, base_italic, base_color, {}}};
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        const Style& s = stack.back();
        // Text whose style equals the last run's joins it, so "a<b></b>c" yields one run "ac".
        if (!runs.empty() && runs.back().size == s.size && runs.back().bold == s.bold &&
            runs.back().italic == s.italic && runs.back().color == s.color) {
            runs.back().text += pending;
        } else {
            runs.push_back({pending, s.size, s.bold, s.italic, s.color});
        }
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    const std::string_view name = tag.substr(1);
                    // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" stays
                    // as text. The size check keeps the base style, whose tag is empty, from being
                    // popped by "</>".
                    if (stack.size() > 1 && stack.back().tag == name) {
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                } else {
                    // Starts from a copy of the current style, so nested tags add to what encloses
                    // them.
                    Style s = stack.back();
                    if (apply_opening_tag(tag, s)) {
                        flush();
                        stack.push_back(s);
                        handled = true;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unhandled '<' is kept alone and scanning resumes right after it, so in "<<b>x" the
        // second '<' still opens bold.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string strip_rich_text(std::string_view text) {
    std::string out;
    // The size, styles and colour passed here have no effect, as only the text of the runs is
    // kept.
    for (const TextRun& r : parse_rich_text(text, 14, false, false, Color::white())) out += r.text;
    return out;
}

std::vector<TextRun> Text::runs() const {
    const bool bold = font_style == FontStyle::Bold || font_style == FontStyle::BoldAndItalic;
    const bool italic = font_style == FontStyle::Italic || font_style == FontStyle::BoldAndItalic;
    const Color c = effective_color();
    if (!rich_text) {
        if (text.empty()) return {};
        return {{text, font_size, bold, italic, c}};
    }
    // Colour tags replace `color` but keep the graphic's fade.
    auto runs = parse_rich_text(text, font_size, bold, italic, color);
    // The parser was given plain color rather than c, which already holds this factor and would
    // apply the fade twice.
    const Color k = canvas_color();
    for (TextRun& r : runs)
        r.color = {r.color.r * k.r, r.color.g * k.g, r.color.b * k.b, r.color.a * k.a};
    return runs;
}

std::string Text::plain_text() const {
    return rich_text ? strip_rich_text(text) : text;
}

std::vector<TextRun> WorldText::runs() const {
    const bool bold = font_style == FontStyle::Bold || font_style == FontStyle::BoldAndItalic;
    const bool italic = font_style == FontStyle::Italic || font_style == FontStyle::BoldAndItalic;
    if (!rich_text) {
        if (text.empty()) return {};
        return {{text, font_size, bold, italic, color}};
    }
    return parse_rich_text(text, font_size, bold, italic, color);
}

}  // namespace pitlane
