/*
 * Turns styled text runs into positioned glyphs and caret positions, and bakes the glyph atlases
 * that hold their pixels. layout_text() takes its faces from FontLibrary, breaks the decoded runs
 * into lines, measures each line, then places them all in the box, an order the steps depend on.
 * Measuring reads the font's own metrics at a fractional size, so layout needs no atlas. Atlases
 * are baked on first request through FontLibrary::atlas(), keyed by face and pixel size, and
 * next_frame() drops those left unused. Faces and atlases are owned by the library and handed out
 * as raw pointers.
 */
#include "platform/gl/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace pitlane::gl {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Requests are clamped to this range before the cache lookup, so 100 and 200 pixels share the 96
// pixel atlas; its pixel_size tells which size was really baked.
constexpr int kMinPixels = 8;
constexpr int kMaxPixels = 96;
// Counted in next_frame() calls: about ten seconds at 60 frames a second.
constexpr uint64_t kAtlasKeepFrames = 600;

// Every character the game's texts use: ASCII, Latin-1 and Latin Extended-A (Turkish ğ ı ş İ),
// a few punctuation marks, currency signs and arrows.
std::vector<int> game_codepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 384; ++c) cps.push_back(c);
    // U+FFFD is in the list because decode_utf8() puts it in place of malformed bytes.
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x20BA,
                  0x2190, 0x2191, 0x2192, 0x2193, 0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x2605, 0xFFFD}) {
        cps.push_back(c);
    }
    return cps;
}

}  // namespace

// The stbtt_fontinfo points into the face's data_, so those bytes must stay unmoved and unchanged
// for as long as the face is used.
struct FontFace::Info {
    stbtt_fontinfo font;
};

// A character without a glyph shows as '?'; the result is null only when the atlas lacks that too.
const AtlasGlyph* GlyphAtlas::find(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find('?');
    return it == glyphs.end() ? nullptr : &it->second;
}

std::unique_ptr<FontFace> FontFace::load(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path;
        return nullptr;
    }
    std::unique_ptr<FontFace> f(new FontFace);
    f->path_ = path;
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<Info>();
    // Index 0 picks the first font of a collection, or the only one of a plain file; a negative
    // offset means the data is not a font.
    const int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        why = path + " is not a TrueType font";
        return nullptr;
    }
    return f;
}

// Defined here, where Info is a complete type, because the unique_ptr to it needs that to delete
// it.
FontFace::~FontFace() = default;

// Pixels per font unit when one em spans `size` pixels: with 2048 units to the em, size 16 gives
// 1/128, so an advance of 1024 units becomes 8 pixels.
float FontFace::em_scale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&info_->font, size);
}

float FontFace::advance(uint32_t cp, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &adv, &lsb);
    return static_cast<float>(adv) * em_scale(size);
}

// The correction belongs to the advance of `a` when `b` follows it, so the order of the two
// matters.
float FontFace::kerning(uint32_t a, uint32_t b, float size) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a),
                                                            static_cast<int>(b))) *
           em_scale(size);
}

float FontFace::ascent(float size) const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(a) * em_scale(size);
}

// Negative for a font that reaches below the baseline, which is why line heights subtract it.
float FontFace::descent(float size) const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(d) * em_scale(size);
}

float FontFace::line_gap(float size) const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(g) * em_scale(size);
}

// Glyph index 0 is the font's "missing glyph" entry.
bool FontFace::has_glyph(uint32_t cp) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp)) != 0;
}

std::unique_ptr<GlyphAtlas> FontFace::bake(int pixel_size) const {
    std::vector<int> cps = game_codepoints();
    // Characters the font lacks are left out, so that GlyphAtlas::find() falls back to '?' instead
    // of finding the font's missing-glyph box.
    std::erase_if(cps, [this](int c) { return c != ' ' && !has_glyph(static_cast<uint32_t>(c)); });
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes stb map the em, not the ascent-to-descent height, to pixel_size.
    // em_scale() does the same, so baked glyphs match the measured advances.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixel_size));
    // The range keeps raw pointers into cps and packed, so neither vector may be resized before
    // packing ends.
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();

    auto atlas = std::make_unique<GlyphAtlas>();
    atlas->pixel_size = pixel_size;
    // Roughly 0.9 em² per glyph with padding; grow until everything fits.
    const double area = static_cast<double>(cps.size()) * 0.9 * pixel_size * pixel_size * 1.3;
    // With all 339 candidates at 24 pixels the area is about 228,459, so the side doubles from 128
    // to 512 (262,144 pixels).
    int w = 128;
    while (static_cast<double>(w) * w < area) w *= 2;
    int h = w;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The buffer is sized for this attempt's height before PackBegin, which keeps a pointer to
        // it.
        atlas->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas->pixels.data(), w, h, 0, 1, nullptr)) return nullptr;
        // Small sizes get 2× horizontal oversampling: smoother edges at no cost in height.
        stbtt_PackSetOversampling(&pc, pixel_size <= 24 ? 2 : 1, 1);
        const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
        h *= 2;
    }
    atlas->width = w;
    atlas->height = h;
    // packed[i] belongs to cps[i]. Texture coordinates are worked out only now because they depend
    // on the height the packing ended with.
    for (size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        AtlasGlyph g;
        g.u0 = static_cast<float>(p.x0) / static_cast<float>(w);
        g.v0 = static_cast<float>(p.y0) / static_cast<float>(h);
        g.u1 = static_cast<float>(p.x1) / static_cast<float>(w);
        g.v1 = static_cast<float>(p.y1) / static_cast<float>(h);
        // Offsets from the pen in pixels at pixel_size, with y running down from the baseline.
        // They already allow for oversampling: a box 20 texels wide at 2× covers about 10 pixels,
        // so a quad's width must come from these and not from the texels.
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        atlas->glyphs[static_cast<uint32_t>(cps[i])] = g;
    }
    return atlas;
}

// ---------------------------------------------------------------------------------------------

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

// Builds the font's file name from family and style, which is also the cache key:
// "DejaVuSerif.ttf" in bold italic gives "DejaVuSerif-BoldItalic", and "Arial" in italic gives
// "DejaVuSans-Oblique".
const FontFace* FontLibrary::face(std::string_view family, bool bold, bool italic) {
    std::string base = family.empty() ? std::string("DejaVuSans") : std::string(family);
    if (base.size() > 4 && base.ends_with(".ttf")) base.resize(base.size() - 4);
    const bool dejavu = base.rfind("DejaVu", 0) == 0;
    if (!dejavu) base = "DejaVuSans";  // the game's fonts are all drawn with DejaVu Sans
    // DejaVu's serif files call the slanted style Italic, its sans files Oblique.
    const bool serif = base.find("Serif") != std::string::npos;
    std::string style;
    if (bold && italic) {
        style = serif ? "-BoldItalic" : "-BoldOblique";
    } else if (bold) {
        style = "-Bold";
    } else if (italic) {
        style = serif ? "-Italic" : "-Oblique";
    }
    const std::string key = base + style;
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::string why;
    auto f = FontFace::load(kFontDir + key + ".ttf", why);
    if (!f && !style.empty()) {
        const FontFace* plain = face(base, false, false);
        faces_[key] = nullptr;
        return plain;
    }
    // Comparing the key with "DejaVuSans" ends the recursion: when that file itself fails to load,
    // control goes on to the log below.
    if (!f && key != "DejaVuSans") {
        const FontFace* fallback = face("DejaVuSans", false, false);
        return fallback;
    }
    if (!f) {
        // Logged once only, since the failure is not cached and every later request comes through
        // here again.
        if (!warned_) log_error("No font for texts: " + why);
        warned_ = true;
        return nullptr;
    }
    // The pointer returned also keys atlases_ and is stored in laid-out glyphs, so the face has to
    // outlive both.
    return (faces_[key] = std::move(f)).get();
}

const GlyphAtlas* FontLibrary::atlas(const FontFace* f, int pixel_size) {
    if (!f) return nullptr;
    pixel_size = std::clamp(pixel_size, kMinPixels, kMaxPixels);
    // A failed bake leaves an empty slot, which the next request tries again and next_frame()
    // clears away.
    auto& slot = atlases_[{f, pixel_size}];
    if (!slot) {
        slot = f->bake(pixel_size);
        if (!slot) return nullptr;
        // Each bake takes a new id, so an atlas baked again after being dropped can be told from
        // the earlier one.
        slot->id = next_atlas_id_++;
    }
    slot->last_use = frame_;
    return slot.get();
}

// An atlas last requested in frame 100 survives frame 700 and goes in frame 701. Its pointer dies
// with it, so ask atlas() again rather than keep one across frames.
void FontLibrary::next_frame() {
    ++frame_;
    std::erase_if(atlases_, [this](const auto& kv) {
        return !kv.second || frame_ - kv.second->last_use > kAtlasKeepFrames;
    });
}

// ---------------------------------------------------------------------------------------------

std::vector<uint32_t> decode_utf8(std::string_view s) {
    std::vector<uint32_t> out;
    // Every code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte announces; -1 for a stray continuation
        // byte or an invalid lead.
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        // A sequence cut off by the end of the text counts as malformed too. Only one byte is
        // skipped, so a final E2 82 yields two U+FFFD.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. For E2
        // 82 AC the value runs 0x2, 0x82, 0x20AC, the euro sign.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves past the lead byte alone, so the byte that broke the sequence is decoded in
            // its own right.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct LaidChar {
    uint32_t cp;
    const FontFace* face;
    float size;
    Color color;
    float x = 0;    // pen position within the line
    float adv = 0;  // advance including kerning to the next character
    // Counts decoded code points over all runs, not bytes, and includes '\r' and '\n'.
    size_t index;   // in the plain text
};

struct Line {
    std::vector<LaidChar> chars;
    size_t start_index = 0;  // plain-text index of its first character
    float width = 0;         // without trailing spaces
    float ascent = 0, height = 0;
    size_t end_index = 0;  // plain-text index just past the line (its '\n' included)
    // Pen position after the last character, trailing spaces included, for carets that stand
    // behind them.
    float end_x = 0;
};

// Run once per line, after all wrapping: wrapping moves characters between lines, which would
// leave x stale, and a second call would apply the spacing to the height again. Advances 8, 8 and
// 4 for "ab " give width 16 and end_x 20.
void finish_line(Line& line, float fallback_ascent, float fallback_height, float spacing) {
    float x = 0, w = 0;
    for (LaidChar& c : line.chars) {
        c.x = x;
        x += c.adv;
        if (c.cp != ' ') w = x;
        line.ascent = std::max(line.ascent, c.face->ascent(c.size));
        line.height = std::max(line.height, (c.face->ascent(c.size) - c.face->descent(c.size) +
                                             c.face->line_gap(c.size)));
    }
    line.end_x = x;
    line.width = w;
    if (line.chars.empty()) {
        line.ascent = fallback_ascent;
        line.height = fallback_height;
    }
    line.height *= spacing;
}

// Summed afresh because x is not set yet, and kerning and wrapping change the line as it grows.
float line_x(const Line& l) {
    float x = 0;
    for (const LaidChar& c : l.chars) x += c.adv;
    return x;
}

// Moves the end of a full line to a new one: after its last space, or inside a word too long
// for a line. `here` is the plain-text index of the character that did not fit.
void wrap_line(std::vector<Line>& lines, size_t here) {
    Line& line = lines.back();
    size_t cut = line.chars.size();
    // If "ab cd" is full when a character at index 5 arrives, the cut is 3: "cd" moves down and
    // the space stays. Without a space the cut is the line's size, so nothing moves and the new
    // line starts at `here`.
    for (size_t k = line.chars.size(); k-- > 0;) {
        if (line.chars[k].cp == ' ') {
            cut = k + 1;
            break;
        }
    }
    Line next;
    next.start_index = cut < line.chars.size() ? line.chars[cut].index : here;
    next.chars.assign(line.chars.begin() + static_cast<long>(cut), line.chars.end());
    line.chars.resize(cut);
    line.end_index = next.start_index;
    // `line` must not be used after this, as push_back may reallocate the vector.
    lines.push_back(std::move(next));
}

// The runs' characters in lines: at each '\n', and where a line would run past the box when
// it wraps. `count` is the number of plain-text characters; the last run's ascent and line
// height stand in for an empty line's.
struct BrokenText {
    // Starts with one empty line, so front() and back() are valid even for empty text.
    std::vector<Line> lines = std::vector<Line>(1);
    size_t count = 0;
    float last_ascent = 0, last_height = 0;
    bool ok = true;  // false when a font is missing
};

BrokenText break_lines(FontLibrary& fonts, std::string_view family,
                       const std::vector<TextRun>& runs, const TextBox& box) {
    BrokenText t;
    std::vector<Line>& lines = t.lines;
    const FontFace* prev_face = nullptr;
    uint32_t prev_cp = 0;
    for (const TextRun& run : runs) {
        const FontFace* face = fonts.face(family, run.bold, run.italic);
        if (!face) {
            t.ok = false;
            return t;
        }
        const float size = static_cast<float>(std::max(1, run.size)) * box.size_scale;
        t.last_ascent = face->ascent(size);
        t.last_height = face->ascent(size) - face->descent(size) + face->line_gap(size);
        for (uint32_t cp : decode_utf8(run.text)) {
            // Counted before '\r' and '\n' are handled, so that they get caret positions as well.
            const size_t here = t.count++;
            if (cp == '\r') continue;
            if (cp == '\n') {
                lines.back().end_index = here + 1;
                lines.emplace_back().start_index = here + 1;
                prev_face = nullptr;
                continue;
            }
            if (cp == '\t') cp = ' ';
            Line& line = lines.back();
            // Kerning applies only between neighbours from the same face, and goes into the
            // earlier character's advance before the line is measured.
            if (prev_face == face && !line.chars.empty()) {
                line.chars.back().adv += face->kerning(prev_cp, cp, size);
            }
            LaidChar ch{cp, face, size, run.color, 0, face->advance(cp, size), here};
            const float x = line_x(line);
            // Spaces never cause a wrap; they hang past the edge, where finish_line() leaves them
            // out of the width. An empty line accepts its first character however narrow the box
            // is. The small tolerance keeps rounding from wrapping text that fits exactly.
            if (box.wrap && box.rect.width > 0 && cp != ' ' && !line.chars.empty() &&
                x + ch.adv > box.rect.width + 1e-3f) {
                wrap_line(lines, here);
            }
            // Looks up the last line again because wrap_line() may have added one and invalidated
            // `line`.
            lines.back().chars.push_back(ch);
            prev_face = face;
            prev_cp = cp;
        }
    }
    lines.back().end_index = t.count;
    return t;
}

// Glyphs and carets of measured lines, aligned in the box; `total` is their height together.
void place_lines(const std::vector<Line>& lines, size_t count, float total, const TextBox& box,
                 TextLayout& out) {
    const Rect& r = box.rect;
    const int col = static_cast<int>(box.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(box.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    // y points up and `top` is the upper edge of the block. For the middle row, a box at y 100
    // with height 50 and a total of 20 starts at 135 and ends at 115, leaving 15 on either side.
    float top = row == 0 ? r.y_max() : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
    // One caret before each character and one after the last.
    out.carets.assign(count + 1, Vec2{r.x, top - lines.front().ascent});
    for (const Line& l : lines) {
        const float left = col == 0   ? r.x
                           : col == 1 ? r.x + (r.width - l.width) * 0.5f
                                      : r.x_max() - l.width;
        const float baseline = top - l.ascent;
        // First gives every index of the line the line's end position; the loop below then
        // overwrites those that have a laid-out character.
        for (size_t k = l.start_index; k < std::min(l.end_index, count + 1); ++k) {
            out.carets[k] = {left + l.end_x, baseline};  // a line break or a dropped '\r'
        }
        for (const LaidChar& c : l.chars) {
            if (c.cp != ' ')
                out.glyphs.push_back({c.face, c.cp, c.size, left + c.x, baseline, c.color});
            out.carets[c.index] = {left + c.x, baseline};
        }
        if (&l == &lines.back()) out.carets[count] = {left + l.end_x, baseline};
        top -= l.height;
    }
}

}  // namespace

TextLayout layout_text(FontLibrary& fonts, std::string_view family,
                       const std::vector<TextRun>& runs, const TextBox& box) {
    TextLayout out;
    BrokenText t = break_lines(fonts, family, runs, box);
    // Without a font the result is a default TextLayout, with no carets filled in.
    if (!t.ok) return out;
    // No run supplied metrics, as with an empty run list, so a nominal size of 14 gives the empty
    // line a height and its caret a place.
    if (t.last_height == 0) {
        const FontFace* face = fonts.face(family, false, false);
        if (!face) return out;
        const float size = 14 * box.size_scale;
        t.last_ascent = face->ascent(size);
        t.last_height = face->ascent(size) - face->descent(size);
    }
    const float spacing = box.line_spacing > 0 ? box.line_spacing : 1;
    float total = 0, widest = 0;
    // All lines are measured before any is placed, because middle and lower alignment need the
    // total height.
    for (Line& l : t.lines) {
        finish_line(l, t.last_ascent, t.last_height, spacing);
        total += l.height;
        widest = std::max(widest, l.width);
    }
    out.width = widest;
    out.height = total;
    out.line_height = t.lines.front().height;
    place_lines(t.lines, t.count, total, box, out);
    return out;
}

}  // namespace pitlane::gl
