// Text: a UI graphic that shows a string, with rich-text markup; WorldText floats in the world
// (labels over cars).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/graphic.h"

namespace pitlane {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A piece of text with one style, from rich-text markup.
struct TextRun {
    std::string text;  // UTF-8, may hold '\n'
    int size = 14;
    bool bold = false;
    bool italic = false;
    Color color = Color::white();
    bool operator==(const TextRun&) const = default;
};

// Splits `<size=N>`, `<b>`, `<i>` and `<color=#rrggbb[aa]>` markup into runs. A tag that is not
// well formed, or a closing tag without its opening one, is kept as literal text.
std::vector<TextRun> parse_rich_text(std::string_view text, int base_size, bool base_bold,
                                     bool base_italic, const Color& base_color);
// The text without its markup.
std::string strip_rich_text(std::string_view text);

class Text : public Graphic {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    int font_size = 14;  // canvas units
    FontStyle font_style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool rich_text = true;
    bool wrap = true;  // wrap at the rectangle's width, else run past it
    float line_spacing = 1;

    Text() { raycast_target = false; }
    std::string type_name() const override { return "Text"; }
    void set_text(std::string t) { text = std::move(t); }
    std::vector<TextRun> runs() const;
    std::string plain_text() const;
};

// Text in the world, facing its object's -z (towards a camera behind it), like a sign.
class WorldText : public Component {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    int font_size = 32;
    float character_size = 0.05f;  // world units per font unit
    FontStyle font_style = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();
    bool rich_text = true;
    bool face_camera = false;  // turn to the camera instead of following the object

    std::string type_name() const override { return "WorldText"; }
    std::vector<TextRun> runs() const;
};

}  // namespace pitlane
