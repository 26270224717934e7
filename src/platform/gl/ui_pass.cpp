// The screen UI (canvas units scaled to the frame) and the immediate-mode overlay (pixels).
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/renderer_impl.h"

namespace pitlane::gl {

using namespace glapi;
using namespace detail;

namespace {

// Stands in when an overlay style gives a font size of zero or less.
constexpr int kOverlayFontSize = 14;
// Tints multiply a graphic's own colour: this one darkens it and leaves its alpha alone, while the
// disabled tint also halves the alpha.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// Rounds a layout coordinate to a whole pixel and converts it back to layout units; ppu is pixels
// per unit and must not be zero. At ppu 1.5, 10.5 units are 15.75 pixels, which round to 16 and
// come back as about 10.67.
float snap(float v, float ppu) {
    return std::round(v * ppu) / ppu;
}

Vec3 v3(Vec2 p) {
    return {p.x, p.y, 0};
}

// The point where a ray from `c` at angle `a` leaves the rectangle.
Vec2 ray_to_rect(Vec2 c, float a, const Rect& r) {
    // The nearest edge the ray faces decides the distance. The 1e-6 limits matter when the centre
    // lies on an edge: at angle pi a float sine is about -9e-8, and from the middle of the bottom
    // edge that tiny slope would hit the edge at distance 0 and collapse the ray instead of
    // letting it run to the left side.
    const Vec2 d{std::cos(a), std::sin(a)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.x_max() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y_max() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    return c + d * std::max(0.0f, t);
}

// A radial fill as a fan of triangles around its centre.
void emit_radial(Renderer::Impl& m, const Image& img, const std::vector<UiVertex>& quad,
                 const Rect& uv_rect) {
    if (quad.size() < 4) return;
    // Corner 0 is taken as the lower left and corner 2 as the upper right, so a mirrored quad gets
    // a negative width or height and draws nothing.
    const Rect r(quad[0].position.x, quad[0].position.y, quad[2].position.x - quad[0].position.x,
                 quad[2].position.y - quad[0].position.y);
    const float f = img.fill_amount();
    if (f <= 0 || r.width <= 0 || r.height <= 0) return;
    const float pi = glm::pi<float>();
    float sweep = 2 * pi;
    Vec2 centre = r.center();
    float start = -pi / 2;  // from the bottom
    // The masks below keep the low two bits, so whatever integer is set here indexes the
    // four-entry tables within bounds.
    const int origin = img.fill_origin;
    if (img.fill_method == FillMethod::Radial360) {
        start = std::array<float, 4>{-pi / 2, pi, pi / 2, 0}[static_cast<size_t>(origin & 3)];
    } else if (img.fill_method == FillMethod::Radial180) {
        sweep = pi;
        const int o = origin & 3;  // 0 bottom, 1 left, 2 top, 3 right edge as the pivot
        // The pivot is the middle of an edge, and the half turn covers the side facing into the
        // rectangle.
        centre = o == 0   ? Vec2{r.center().x, r.y}
                 : o == 1 ? Vec2{r.x, r.center().y}
                 : o == 2 ? Vec2{r.center().x, r.y_max()}
                          : Vec2{r.x_max(), r.center().y};
        // Angles where a clockwise sweep begins. For the bottom pivot that is pi, pointing left;
        // the sweep then falls through pi / 2 (up) to 0 (right). Counter-clockwise, the start
        // drops by the sweep to 0 and rises to pi, covering the same region from its other end.
        start = std::array<float, 4>{pi, pi / 2, 0, -pi / 2}[static_cast<size_t>(o)];
    } else {
        sweep = pi / 2;
        const int o = origin & 3;  // 0 bottom left, 1 top left, 2 top right, 3 bottom right
        // The pivot is a corner, and the quarter turn spans the two edges that meet there: from
        // the bottom left, clockwise runs from pi / 2 (up the left edge) to 0 (along the bottom).
        centre = o == 0   ? Vec2{r.x, r.y}
                 : o == 1 ? Vec2{r.x, r.y_max()}
                 : o == 2 ? Vec2{r.x_max(), r.y_max()}
                          : Vec2{r.x_max(), r.y};
        start = std::array<float, 4>{pi / 2, 0, -pi / 2, pi}[static_cast<size_t>(o)];
    }
    // Clockwise runs towards decreasing angles.
    const float dir = img.fill_clockwise ? -1.0f : 1.0f;
    // The tables hold the clockwise start (the upper end of a 90° or 180° region).
    if (img.fill_method != FillMethod::Radial360 && !img.fill_clockwise) start -= sweep;
    const float total = sweep * f;
    // One triangle per 5 degrees or part of them, and at least one. A full-circle fill of 0.1
    // covers 36 degrees, 7.2 steps, so 8 triangles. Small steps keep the fan close to the
    // rectangle where a step spans a corner.
    const int steps = std::max(1, static_cast<int>(std::ceil(total / (pi / 36))));
    const Color c = quad[0].color;
    auto uv = [&](Vec2 p) {
        // Texture coordinates follow from the position in the whole rectangle, so the picture
        // stays put while the fill grows. The early return on an empty rectangle keeps these
        // divisions from dividing by zero.
        return Vec2{uv_rect.x + (p.x - r.x) / r.width * uv_rect.width,
                    uv_rect.y + (p.y - r.y) / r.height * uv_rect.height};
    };
    Vec2 prev = ray_to_rect(centre, start, r);
    for (int i = 1; i <= steps; ++i) {
        const float a = start + dir * total * static_cast<float>(i) / static_cast<float>(steps);
        const Vec2 p = ray_to_rect(centre, a, r);
        m.triangle(v3(centre), v3(prev), v3(p), uv(centre), uv(prev), uv(p), c);
        // The next triangle starts at this very point, so neighbours share an edge without a gap.
        prev = p;
    }
}

// Draws an image's mesh with its sprite's texture, tinted. A texture held by the sprite wins over
// one looked up by name. Radial fills go to emit_radial, which takes the rectangle and colour from
// the mesh but works out its own texture coordinates; other meshes are drawn four vertices to a
// quad.
void emit_image(Renderer::Impl& m, Image& img, const Color& tint) {
    const Sprite& s = img.sprite;
    const GLuint tex = s.texture ? m.texture_of(s.texture) : m.named_texture(s.name);
    m.use_texture(tex, false);
    std::vector<UiVertex> verts = img.mesh();
    const Rect& ur = s.rect;
    for (UiVertex& v : verts) {
        // The mesh's coordinates are relative to the sprite; this moves them into the sprite's
        // part of the texture. With ur.x 0.25 and ur.width 0.5, a u of 1 becomes 0.75.
        v.uv = {ur.x + v.uv.x * ur.width, ur.y + v.uv.y * ur.height};
        // Tinting has to come before the radial branch, since emit_radial copies its colour from
        // the first vertex.
        v.color = mul(v.color, tint);
    }
    const bool radial = img.image_type == ImageType::Filled &&
                        img.fill_method != FillMethod::Horizontal &&
                        img.fill_method != FillMethod::Vertical;
    if (radial) {
        emit_radial(m, img, verts, ur);
        return;
    }
    // Written as i + 3 < size so that an empty mesh or an incomplete last group is skipped without
    // reading past the end.
    for (size_t i = 0; i + 3 < verts.size(); i += 4) {
        const UiVertex* q = &verts[i];
        m.quad4(v3(q[0].position), v3(q[1].position), v3(q[2].position), v3(q[3].position), q[0].uv,
                q[1].uv, q[2].uv, q[3].uv, q[0].color, q[1].color, q[2].color, q[3].color);
    }
}

// Glyph quads before drawing, four vertices to one texture entry. Mesh modifiers may change the
// vertices afterwards without touching the textures, so the two lengths can then differ.
struct GlyphQuads {
    std::vector<UiVertex> verts;
    std::vector<GLuint> textures;  // one per quad
};

// Turns placed glyphs into quads in layout units. A glyph whose atlas or atlas entry can't be
// found is left out of both lists, which keeps them in step.
GlyphQuads text_quads(Renderer::Impl& m, FontLibrary& fonts, const TextLayout& layout, float ppu,
                      bool pixel_snap) {
    GlyphQuads out;
    for (const PlacedGlyph& g : layout.glyphs) {
        // The atlas is chosen by the size in pixels the glyph will cover: size 14 at ppu 1.5 asks
        // for 21.
        const GlyphAtlas* atlas = fonts.atlas(g.face, static_cast<int>(std::lround(g.size * ppu)));
        if (!atlas) continue;
        const AtlasGlyph* ag = atlas->find(g.codepoint);
        if (!ag) continue;
        // Scales atlas pixels back to layout units by the size really baked, which may differ from
        // the one asked for through rounding or the library's clamp. With size 14 and an atlas of
        // 21, a 12 pixel offset becomes 8 units.
        const float f = g.size / static_cast<float>(atlas->pixel_size);
        // The pen is snapped rather than the glyph's corners, so glyphs keep their width and
        // height.
        const float px = pixel_snap ? snap(g.x, ppu) : g.x;
        const float py = pixel_snap ? snap(g.baseline, ppu) : g.baseline;
        const float x0 = px + ag->x0 * f, x1 = px + ag->x1 * f;
        // Atlas offsets grow downwards and layout upwards, so the glyph's lower offset gives the
        // quad's bottom. At baseline 100 and f 1, offsets -10 and 2 give a quad from 98 to 110; v1
        // goes with the bottom for the same reason.
        const float y0 = py - ag->y1 * f, y1 = py - ag->y0 * f;
        out.verts.push_back({{x0, y0}, g.color, {ag->u0, ag->v1}});
        out.verts.push_back({{x0, y1}, g.color, {ag->u0, ag->v0}});
        out.verts.push_back({{x1, y1}, g.color, {ag->u1, ag->v0}});
        out.verts.push_back({{x1, y0}, g.color, {ag->u1, ag->v1}});
        out.textures.push_back(m.atlas_texture(*atlas));
    }
    return out;
}

// Text has a single size, so the vertical scale stands for both axes. Without a RectTransform the
// text keeps its size.
float chain_scale(const Graphic& g) {
    if (const RectTransform* rt = g.object().get<RectTransform>()) return rt->frame().scale.y;
    return 1;
}

// Lays the text out in its canvas rectangle, builds the quads, lets mesh modifiers work on them
// and then draws. The tint comes last, so copies made by a modifier are dimmed along with the
// text.
void emit_text(Renderer::Impl& m, FontLibrary& fonts, Text& t, float ppu, const Color& tint,
               bool pixel_snap) {
    const std::vector<TextRun> runs = t.runs();
    if (runs.empty()) return;
    TextBox box;
    box.rect = t.canvas_rect();
    box.alignment = t.alignment;
    box.wrap = t.wrap;
    box.line_spacing = t.line_spacing;
    box.size_scale = chain_scale(t);
    const TextLayout layout = layout_text(fonts, t.font, runs, box);
    GlyphQuads q = text_quads(m, fonts, layout, ppu, pixel_snap);
    // Shadows and outlines copy the glyphs; they can only when every glyph shares an atlas.
    const bool one_atlas = std::all_of(q.textures.begin(), q.textures.end(),
                                       [&](GLuint id) { return id == q.textures.front(); });
    if (one_atlas && !q.textures.empty()) {
        // Modifiers run one after another on the same vertices, so a later one also sees the quads
        // an earlier one added.
        for (UiMeshModifier* mod : t.object().get_all<UiMeshModifier>()) {
            if (mod->is_active_and_enabled()) mod->modify_mesh(t, q.verts);
        }
    }
    for (size_t i = 0; i + 3 < q.verts.size(); i += 4) {
        // Vertices exist here only if a texture does, because modifiers are skipped when the
        // texture list is empty; the subtraction therefore can't wrap below zero.
        const size_t qi = std::min(i / 4, q.textures.size() - 1);
        m.use_texture(one_atlas ? q.textures.front() : q.textures[qi], true);
        const UiVertex* v = &q.verts[i];
        m.quad4(v3(v[0].position), v3(v[1].position), v3(v[2].position), v3(v[3].position), v[0].uv,
                v[1].uv, v[2].uv, v[3].uv, mul(v[0].color, tint), mul(v[1].color, tint),
                mul(v[2].color, tint), mul(v[3].color, tint));
    }
}

// The caret of the focused input field, after its text.
void emit_caret(Renderer::Impl& m, FontLibrary& fonts, Engine& engine, InputField& field,
                float ppu) {
    Text* t = field.text_component.get();
    if (!t || !t->is_active_and_enabled()) return;
    // Shown for the first 0.53 s of each 1.06 s: at 2.0 s the remainder is 0.94, so the caret is
    // hidden.
    if (std::fmod(engine.time().unscaled_time, 1.06) > 0.53) return;  // blinks
    // These settings must match those in emit_text, or the caret would stand apart from the glyphs
    // it follows.
    TextBox box;
    box.rect = t->canvas_rect();
    box.alignment = t->alignment;
    box.wrap = t->wrap;
    box.line_spacing = t->line_spacing;
    box.size_scale = chain_scale(*t);
    std::vector<TextRun> runs = t->runs();
    const float size = static_cast<float>(t->font_size) * box.size_scale;
    // An empty run still gives the layout a font size, so an empty field can have a caret
    // position.
    if (runs.empty()) runs.push_back({"", t->font_size, false, false, t->color});
    const TextLayout layout = layout_text(fonts, t->font, runs, box);
    if (layout.carets.empty()) return;
    // Keeps the index inside the list: with three characters there are four positions, so a caret
    // at 7 uses index 3 and a negative one uses 0.
    const size_t i = std::min(static_cast<size_t>(std::max(0, field.caret_position())),
                              layout.carets.size() - 1);
    Vec2 p = layout.carets[i];
    // An empty field shows its placeholder where the text will go: the caret stands at the
    // placeholder's start, where typing begins, not in the middle of its word.
    const auto* hint = dynamic_cast<const Text*>(field.placeholder.get());
    if (t->plain_text().empty() && hint && hint->is_active_and_enabled() &&
        !hint->plain_text().empty()) {
        TextBox hint_box = box;
        hint_box.rect = hint->canvas_rect();
        hint_box.alignment = hint->alignment;
        const TextLayout shown = layout_text(fonts, hint->font, hint->runs(), hint_box);
        // Only x comes from the placeholder; the height stays that of the field's own text.
        if (!shown.carets.empty()) p.x = shown.carets.front().x;
    }
    // Six hundredths of the font size, but no thinner than one pixel: size 14 gives 0.84 units at
    // ppu 2, and a full unit at ppu 1.
    const float w = std::max(1.0f / ppu, size * 0.06f);
    const float top = p.y + size * 0.9f, bottom = p.y - size * 0.22f;
    m.use_texture(m.white, false);
    const Color c = t->effective_color();
    m.quad({p.x, bottom, 0}, {p.x, top, 0}, {p.x + w, top, 0}, {p.x + w, bottom, 0}, {0, 0}, {0, 1},
           {1, 1}, {1, 0}, c);
}

// Tints of controls: dimmed when not interactable, darker while the pointer holds them.
std::map<const Graphic*, Color> control_tints(Engine& engine) {
    // Holds just the graphics that need a tint; the caller uses white for those missing. It is
    // keyed by address and built anew for each drawing of the UI.
    std::map<const Graphic*, Color> tints;
    const UiService& ui = engine.service<UiService>();
    for (Selectable* s : engine.find_objects_of_type<Selectable>()) {
        const Graphic* g = s->target_graphic.get();
        // A control without a target graphic tints the image on its own object, if there is one.
        if (!g) g = s->object().get<Image>();
        if (!g) continue;
        // Tested first, so a disabled control looks disabled even while it is pressed.
        if (!s->interactable) {
            tints[g] = kDisabledTint;
        } else if (ui.is_pressed(s)) {
            tints[g] = kPressedTint;
        }
    }
    return tints;
}

// Lays out and draws rich text with layout units equal to pixels, hence the ppu of 1 passed to
// text_quads.
void draw_text_in_pixels(Renderer::Impl& m, FontLibrary& fonts, std::string_view text,
                         const Rect& r, const OverlayStyle& style, bool wrap) {
    if (text.empty()) return;
    const int size = style.font_size > 0 ? style.font_size : kOverlayFontSize;
    const std::vector<TextRun> runs =
        parse_rich_text(text, size, style.bold, false, style.text_color);
    TextBox box;
    box.rect = r;
    box.alignment = style.alignment;
    box.wrap = wrap;
    const TextLayout layout = layout_text(fonts, "DejaVuSans", runs, box);
    const GlyphQuads q = text_quads(m, fonts, layout, 1, true);
    for (size_t i = 0; i + 3 < q.verts.size(); i += 4) {
        // No modifier runs here, so the quads and textures match one to one and need no clamp.
        m.use_texture(q.textures[i / 4], true);
        const UiVertex* v = &q.verts[i];
        m.quad(v3(v[0].position), v3(v[1].position), v3(v[2].position), v3(v[3].position), v[0].uv,
               v[1].uv, v[2].uv, v[3].uv, v[0].color);
    }
}

void fill_rect(Renderer::Impl& m, const Rect& r, const Color& c) {
    m.use_texture(m.white, false);
    m.quad({r.x, r.y, 0}, {r.x, r.y_max(), 0}, {r.x_max(), r.y_max(), 0}, {r.x_max(), r.y, 0},
           {0, 0}, {0, 1}, {1, 1}, {1, 0}, c);
}

// Prepares GL for flat drawing in submission order. Without the depth test later quads cover
// earlier ones, and without culling the winding of a quad doesn't matter. Both callers turn
// blending off again when they finish.
void set_ui_state() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the frame's alpha adds up as coverage: a half-transparent
    // quad over alpha 1 leaves 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// Sends a graphic to the drawing its type needs; other kinds are drawn from their mesh with the
// white texture. The caller must have set the projection with begin_quads and must flush
// afterwards.
void emit_graphic(Renderer::Impl& m, FontLibrary& fonts, Graphic& g, float ppu, const Color& tint,
                  bool pixel_snap) {
    if (auto* t = dynamic_cast<Text*>(&g)) {
        emit_text(m, fonts, *t, ppu, tint, pixel_snap);
    } else if (auto* img = dynamic_cast<Image*>(&g)) {
        emit_image(m, *img, tint);
    } else {
        m.use_texture(m.white, false);
        const std::vector<UiVertex> v = g.mesh();
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            m.quad4(v3(v[i].position), v3(v[i + 1].position), v3(v[i + 2].position),
                    v3(v[i + 3].position), v[i].uv, v[i + 1].uv, v[i + 2].uv, v[i + 3].uv,
                    mul(v[i].color, tint), mul(v[i + 1].color, tint), mul(v[i + 2].color, tint),
                    mul(v[i + 3].color, tint));
        }
    }
}

void draw_screen_ui(Renderer::Impl& m, FontLibrary& fonts, Engine& engine,
                    const std::vector<UiService::DrawItem>& items, int w, int h) {
    UiService& ui = engine.service<UiService>();
    if (items.empty()) return;
    set_ui_state();
    const float s = ui.scale_factor(w, h);
    // Scaling here lets the emitters work in canvas units: at a factor of 1.5, x 640 lands on
    // pixel 960. The same factor goes to them as ppu, so glyph sizes and snapping agree with the
    // frame.
    const Mat4 proj =
        glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f) *
        glm::scale(Mat4(1), Vec3(s, s, 1));
    const std::map<const Graphic*, Color> tints = control_tints(engine);
    InputField* focused = ui.focused_field();
    m.begin_quads(proj);
    for (const UiService::DrawItem& item : items) {
        // World-space canvases are skipped; an item without a canvas counts as screen UI.
        if (item.canvas && !item.canvas->screen_space()) continue;
        auto it = tints.find(item.graphic);
        emit_graphic(m, fonts, *item.graphic, s, it == tints.end() ? Color::white() : it->second,
                     true);
        // Drawn straight after its text, the caret lies above it but below the items that follow.
        if (focused && focused->text_component.get() == item.graphic) {
            emit_caret(m, fonts, engine, *focused, s);
        }
    }
    // Must come before blending is turned off, so that quads still waiting are drawn blended.
    m.flush();
    glDisable(GL_BLEND);
}

void draw_overlay(Renderer::Impl& m, FontLibrary& fonts, Engine& engine, int w, int h) {
    const std::vector<OverlayCommand>& cmds = engine.service<Overlay>().commands();
    if (cmds.empty()) return;
    set_ui_state();
    // Overlay rectangles are top-left pixels: flip y in the projection.
    m.begin_quads(
        glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f));
    const float fh = static_cast<float>(h);
    // Mirrors the rectangle and leaves the projection y up, so text stays upright. In a frame 1080
    // high, y 10 with height 30 becomes 1040 to 1070, still 10 pixels from the top.
    auto flip = [fh](const Rect& r) { return Rect(r.x, fh - r.y - r.height, r.width, r.height); };
    for (const OverlayCommand& c : cmds) {
        const Rect r = flip(c.rect);
        // Padding for text, 4 pixels at the sides and 2 above and below; a tiny rectangle shrinks
        // to zero size, not below.
        const Rect inner(r.x + 4, r.y + 2, std::max(0.0f, r.width - 8),
                         std::max(0.0f, r.height - 4));
        switch (c.kind) {
            case OverlayCommandKind::Label:
                draw_text_in_pixels(m, fonts, c.text, r, c.style, true);
                break;
            case OverlayCommandKind::Box:
                fill_rect(m, r, {0, 0, 0, 0.55f});
                draw_text_in_pixels(m, fonts, c.text, inner, c.style, true);
                break;
            case OverlayCommandKind::Button: {
                fill_rect(m, r,
                          c.active ? Color{0.45f, 0.45f, 0.45f, 0.9f}
                                   : Color{0.22f, 0.22f, 0.22f, 0.85f});
                // The command list is const, so centring the text needs a copy of the style.
                OverlayStyle st = c.style;
                st.alignment = TextAnchor::MiddleCenter;
                draw_text_in_pixels(m, fonts, c.text, inner, st, false);
                break;
            }
            case OverlayCommandKind::VerticalSlider: {
                const float cx = r.x + r.width * 0.5f;
                fill_rect(m, Rect(cx - 3, r.y, 6, r.height), {0, 0, 0, 0.55f});
                const float th = std::min(r.height, 16.0f);
                // The thumb travels the height less its own, from the top at 0 to the bottom at 1.
                // With height 100 and a 16 pixel thumb, 0.25 puts it 21 pixels below the top.
                const float y = r.y_max() - th - std::clamp(c.thumb, 0.0f, 1.0f) * (r.height - th);
                fill_rect(m, Rect(r.x, y, r.width, th),
                          c.active ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.8f, 0.8f, 0.8f, 1});
                break;
            }
            case OverlayCommandKind::HorizontalSlider: {
                const float cy = r.y + r.height * 0.5f;
                fill_rect(m, Rect(r.x, cy - 3, r.width, 6), {0, 0, 0, 0.55f});
                const float tw = std::min(r.width, 16.0f);
                // Here 0 is the left end: with width 200 and a 16 pixel thumb, 0.5 puts it 92
                // pixels in.
                const float x = r.x + std::clamp(c.thumb, 0.0f, 1.0f) * (r.width - tw);
                fill_rect(m, Rect(x, r.y, tw, r.height),
                          c.active ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.8f, 0.8f, 0.8f, 1});
                break;
            }
        }
    }
    m.flush();
    glDisable(GL_BLEND);
}

}  // namespace pitlane::gl
