// Text for the renderer: TrueType faces (Debian's DejaVu family) read with stb_truetype, glyph
// atlases baked per face and pixel size on first use, and the layout of rich-text runs inside a
// rectangle (wrapping, alignment, line spacing). Layout works in the caller's units (canvas
// units for the UI, font units for world texts); atlases are baked at the pixel size the text
// finally covers, so small HUD texts stay sharp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/engine/render/render.h"
#include "platform/engine/ui/text.h"

namespace pitlane::gl {

// Where a glyph lies in its atlas and relative to the pen, in pixels at the atlas's size.
struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // offsets from the pen, y down
};

// One face at one pixel size: a single-channel image of every glyph the game writes.
struct GlyphAtlas {
    int width = 0, height = 0;
    int pixel_size = 0;           // em size the glyphs were baked at
    std::vector<uint8_t> pixels;  // coverage, rows top down
    std::map<uint32_t, AtlasGlyph> glyphs;
    uint64_t id = 0;  // unique per atlas, for the renderer's texture cache
    uint64_t last_use = 0;
    const AtlasGlyph* find(uint32_t codepoint) const;
};

class FontFace;

// A laid-out glyph: the pen position on the baseline, in layout units, y up.
struct PlacedGlyph {
    const FontFace* face = nullptr;
    uint32_t codepoint = 0;
    float size = 0;  // em size in layout units
    float x = 0, baseline = 0;
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0, height = 0;  // of the laid-out block
    // Where the pen stands after each character of the plain text (caret positions), one more
    // than there are characters; x and baseline in layout units.
    std::vector<Vec2> carets;
    float line_height = 0;  // of the first line
};

class FontFace {
  public:
    static std::unique_ptr<FontFace> load(const std::string& path, std::string& why);
    ~FontFace();

    // Horizontal advance of a codepoint at em size `size` (layout units), kerning excluded.
    float advance(uint32_t cp, float size) const;
    float kerning(uint32_t a, uint32_t b, float size) const;
    float ascent(float size) const;
    float descent(float size) const;  // negative: below the baseline
    float line_gap(float size) const;
    bool has_glyph(uint32_t cp) const;
    // Bakes every glyph the game uses at em size `pixel_size`.
    std::unique_ptr<GlyphAtlas> bake(int pixel_size) const;
    const std::string& path() const { return path_; }

  private:
    FontFace() = default;
    float em_scale(float size) const;
    std::string path_;
    std::vector<uint8_t> data_;
    struct Info;
    std::unique_ptr<Info> info_;
};

// Faces by family name and style, and their atlases, kept for the life of the renderer.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    // The face for a family ("DejaVuSans", any DejaVu file name) and style; the plain DejaVu
    // Sans when the family is unknown. Null only when no font file can be read at all.
    const FontFace* face(std::string_view family, bool bold, bool italic);
    // The atlas of a face at a pixel size (clamped to 8..96), baked on first use.
    const GlyphAtlas* atlas(const FontFace* face, int pixel_size);
    // Forgets atlases unused for this many calls of next_frame (window resizes leave many).
    void next_frame();

  private:
    std::map<std::string, std::unique_ptr<FontFace>> faces_;
    std::map<std::pair<const FontFace*, int>, std::unique_ptr<GlyphAtlas>> atlases_;
    uint64_t frame_ = 0;
    uint64_t next_atlas_id_ = 1;
    bool warned_ = false;
};

struct TextBox {
    Rect rect;  // layout units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float line_spacing = 1;
    float size_scale = 1;  // multiplies every run's size (a scaled UI element)
};

// Lays out runs (from parse_rich_text) in a box. Lines break at '\n' and, with wrap, before a
// word that would cross the box's right edge.
TextLayout layout_text(FontLibrary& fonts, std::string_view family,
                       const std::vector<TextRun>& runs, const TextBox& box);

// UTF-8 to codepoints; a malformed byte reads as U+FFFD.
std::vector<uint32_t> decode_utf8(std::string_view s);

}  // namespace pitlane::gl
