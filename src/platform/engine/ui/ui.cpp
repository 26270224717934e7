/*
 * Lays out UI elements, builds and fades graphics, parses rich text, runs the controls and routes
 * input to them. Rectangles are worked out on request by walking up the transform parents. Each
 * frame_begin turns touches or the mouse into pointer_down, pointer_move and pointer_up, which
 * find their target through the same draw list that orders the graphics, and then feeds the
 * keyboard to the focused field. UiService holds the state these steps share: the presses and the
 * focus.
 */
#include "platform/engine/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/log.h"

namespace pitlane {

namespace {

// The nearest ancestor with a RectTransform: a plain object in between (a grouping node) does
// not cut the element off from its canvas.
RectTransform* parent_rect_transform(const Component& c) {
    // Starts at the parent, so an element's own RectTransform is not returned.
    for (Transform* p = c.transform().parent(); p; p = p->parent()) {
        if (RectTransform* rt = p->object().get<RectTransform>()) return rt;
    }
    return nullptr;
}

UiService& ui_of(const Component& c) {
    return c.engine().service<UiService>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Canvas and layout

bool Canvas::is_root() const {
    // A canvas on any ancestor counts, enabled or not, so switching off an outer canvas does not
    // turn an inner one into a root.
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (p->object().get<Canvas>()) return false;
    }
    return true;
}

void Canvas::on_create() {
    engine().service<UiService>();
}

// A screen canvas measures the screen in canvas units; a world canvas reads its size_delta as an
// absolute size, or uses 100 by 100 without a RectTransform.
Vec2 Canvas::size() const {
    if (screen_space()) return ui_of(*this).canvas_size();
    const RectTransform* rt = object().get<RectTransform>();
    return rt ? rt->size_delta : Vec2{100, 100};
}

Mat4 Canvas::canvas_to_world() const {
    const RectTransform* rt = object().get<RectTransform>();
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    const Vec2 s = size();
    // The shift applies in canvas units, before the world matrix, and puts the pivot on the
    // object's origin: on a 200 by 100 canvas with a centred pivot, canvas point (100, 50) lands
    // there.
    return glm::translate(transform().world_matrix(), Vec3(-pivot * s, 0));
}

// With the anchors on the parent's corners and no offset or extra size, the element follows the
// parent's rectangle whatever its pivot.
void RectTransform::stretch() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {0, 0};
    size_delta = {0, 0};
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // Starts at the object itself and runs to the top without stopping, so the outermost canvas
    // wins over nested ones.
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (Canvas* c = t->object().get<Canvas>()) found = c;
    }
    return found;
}

// Builds the frame from the parent's, recursing up to the root. The origin is the pivot in canvas
// units, scale is the product of the scales on the way down, and local is the unscaled rectangle
// around the pivot, so a local point q lies at origin + scale * q.
RectTransform::Frame RectTransform::frame() const {
    const Canvas* own_canvas = object().get<Canvas>();
    const RectTransform* parent = parent_rect_transform(*this);
    if (own_canvas && own_canvas->is_root()) {
        // The root canvas fills its area; local space is centred on its pivot.
        const Vec2 s = own_canvas->size();
        // A screen canvas is centred whatever pivot its RectTransform has; a world canvas uses its
        // own, as canvas_to_world does.
        const Vec2 piv = own_canvas->screen_space() ? Vec2{0.5f, 0.5f} : pivot;
        // Origin piv * s plus the local corner -piv * s puts the canvas's minimum corner at (0,
        // 0).
        return {piv * s, {1, 1}, Rect(-piv.x * s.x, -piv.y * s.y, s.x, s.y)};
    }
    Frame pf;
    if (parent) {
        pf = parent->frame();
    } else {
        // Not under a canvas: lay it out on the screen canvas.
        const Vec2 s = ui_of(*this).canvas_size();
        pf = {s * 0.5f, {1, 1}, Rect(-s.x * 0.5f, -s.y * 0.5f, s.x, s.y)};
    }
    const Rect& pr = pf.local;
    // The anchors are fractions of the parent's rectangle. For a parent 400 wide from x = -200,
    // anchors 0.25 and 0.75 give -100 and 100; a size_delta of 20 then makes the element 220 wide.
    const Vec2 a0{pr.x + anchor_min.x * pr.width, pr.y + anchor_min.y * pr.height};
    const Vec2 a1{pr.x + anchor_max.x * pr.width, pr.y + anchor_max.y * pr.height};
    const Vec2 pivot_pos = a0 + (a1 - a0) * pivot + anchored_position;
    Frame f;
    // pivot_pos is in the parent's units, so only the parent's scale applies to it. The element's
    // own scale enters on the next line and resizes it around its pivot without moving that pivot.
    f.origin = pf.origin + pf.scale * pivot_pos;
    f.scale = pf.scale * scale;
    // The size depends on the parent's size, so compute it from the frame we already have.
    const Vec2 s = (a1 - a0) + size_delta;
    f.local = Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
    return f;
}

Vec2 RectTransform::size() const {
    const Rect r = frame().local;
    return {r.width, r.height};
}

Rect RectTransform::rect() const {
    // Without the parent we only know the part of the size that does not stretch; frame()
    // gives the full answer, so delegate unless this is a root.
    const RectTransform* parent = parent_rect_transform(*this);
    const Canvas* own_canvas = object().get<Canvas>();
    if (!parent && !(own_canvas && own_canvas->is_root())) {
        // Takes the screen canvas as the parent, the same fallback that frame() uses.
        const Vec2 s = ui_of(*this).canvas_size() * (anchor_max - anchor_min) + size_delta;
        return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
    }
    if (own_canvas && own_canvas->is_root()) return frame().local;
    // The parent is not null here, as the branches above took each case without one. Only its size
    // matters, so this recurses through rect() and needs no origins or scales; the result equals
    // frame().local.
    const Rect pr = parent->rect();
    const Vec2 s = Vec2{pr.width, pr.height} * (anchor_max - anchor_min) + size_delta;
    return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
}

Rect RectTransform::canvas_rect() const {
    const Frame f = frame();
    const Vec2 lo = f.origin + f.scale * Vec2{f.local.x, f.local.y};
    const Vec2 hi = f.origin + f.scale * Vec2{f.local.x_max(), f.local.y_max()};
    // A negative scale swaps the corners: origin 100, scale -1 and local x from 0 to 40 give lo
    // 100 and hi 60, which becomes x = 60 with width 40.
    return Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                std::abs(hi.y - lo.y));
}

// The rectangle of an element: its own RectTransform, else its parent's (an element without one
// fills its parent), else the whole screen canvas.
static Rect element_rect(const Component& c) {
    if (const RectTransform* rt = c.object().get<RectTransform>()) return rt->canvas_rect();
    if (const RectTransform* p = parent_rect_transform(c)) return p->canvas_rect();
    const Vec2 s = ui_of(c).canvas_size();
    return Rect(0, 0, s.x, s.y);
}

// ---------------------------------------------------------------------------------------------
// Graphic

double Graphic::clock(bool unscaled) const {
    // A fade has to be measured on the clock it started on, so it stores this choice in its
    // unscaled flag.
    return unscaled ? engine().time().unscaled_time : engine().time().time;
}

// Brings canvas_color_ up to the present. A fade has no per-frame step here: methods that read or
// change the colour call this first, which is why a const method writes to the fade state.
void Graphic::settle() const {
    if (!fade_.active) return;
    // A duration of zero or less counts as finished and avoids the division. A fade of 2 seconds
    // started at 4 has t = 0.5 at time 5.
    const double t =
        fade_.duration > 0 ? (clock(fade_.unscaled) - fade_.start) / fade_.duration : 1.0;
    const Color c = lerp(fade_.from, fade_.to, static_cast<float>(std::clamp(t, 0.0, 1.0)));
    // Channels the fade does not drive are left alone, so an alpha given to set_alpha survives a
    // running colour fade.
    if (fade_.use_rgb) {
        canvas_color_.r = c.r;
        canvas_color_.g = c.g;
        canvas_color_.b = c.b;
    }
    if (fade_.use_alpha) canvas_color_.a = c.a;
    // Cleared only after the colour is written, since later calls return early and keep whatever
    // was stored.
    if (t >= 1.0) fade_.active = false;
}

Color Graphic::canvas_color() const {
    settle();
    return canvas_color_;
}

void Graphic::set_alpha(float a) {
    settle();
    // Setting the alpha outright ends an alpha fade, as a later instruction should.
    if (fade_.active && fade_.use_alpha) fade_.use_alpha = false;
    // An alpha-only fade has nothing left to drive and ends here; a fade that also drives rgb
    // carries on with those channels.
    if (fade_.active && !fade_.use_rgb) fade_.active = false;
    canvas_color_.a = a;
}

void Graphic::cross_fade_color(const Color& target, float duration, bool ignore_time_scale,
                               bool use_alpha) {
    // Settling first makes the new fade start from the colour due now, not from the one stored at
    // the last read.
    settle();
    // There is one fade at a time. A new one replaces the old, and channels it does not drive stay
    // where the old one had brought them.
    fade_ = {};
    fade_.from = canvas_color_;
    fade_.to = target;
    fade_.start = clock(ignore_time_scale);
    fade_.duration = duration;
    fade_.unscaled = ignore_time_scale;
    fade_.use_rgb = true;
    fade_.use_alpha = use_alpha;
    fade_.active = true;
    settle();  // a zero duration lands at once
}

void Graphic::cross_fade_alpha(float target, float duration, bool ignore_time_scale) {
    settle();
    // Copying the current colour keeps rgb equal at both ends, so only the alpha differs over the
    // fade.
    Color to = canvas_color_;
    to.a = target;
    fade_ = {};
    fade_.from = canvas_color_;
    fade_.to = to;
    fade_.start = clock(ignore_time_scale);
    fade_.duration = duration;
    fade_.unscaled = ignore_time_scale;
    fade_.use_alpha = true;
    fade_.active = true;
    settle();
}

bool Graphic::fading() const {
    settle();
    return fade_.active;
}

Color Graphic::effective_color() const {
    const Color k = canvas_color();
    // Channels multiply: a colour alpha of 0.8 under a canvas alpha of 0.5 shows at 0.4.
    return {color.r * k.r, color.g * k.g, color.b * k.b, color.a * k.a};
}

Rect Graphic::canvas_rect() const {
    return element_rect(*this);
}

void Graphic::build_vertices(std::vector<UiVertex>& out) const {
    const Rect r = canvas_rect();
    const Color c = effective_color();
    // The order matters to Image::build_vertices, which takes vertices 0 and 2 as opposite corners
    // and reads a vertex's side from its uv being 0 or 1.
    out.push_back({{r.x, r.y}, c, {0, 0}});
    out.push_back({{r.x, r.y_max()}, c, {0, 1}});
    out.push_back({{r.x_max(), r.y_max()}, c, {1, 1}});
    out.push_back({{r.x_max(), r.y}, c, {1, 0}});
}

std::vector<UiVertex> Graphic::mesh() const {
    std::vector<UiVertex> v;
    build_vertices(v);
    // Each enabled modifier works on the vertices left by the one before it.
    for (UiMeshModifier* m : object().get_all<UiMeshModifier>()) {
        if (m->is_active_and_enabled()) m->modify_mesh(const_cast<Graphic&>(*this), v);
    }
    return v;
}

bool Graphic::visible() const {
    // A graphic faded to zero alpha also leaves the draw list, and so stops being hit by raycast.
    return is_active_and_enabled() && effective_color().a > 0;
}

void Image::build_vertices(std::vector<UiVertex>& out) const {
    Graphic::build_vertices(out);
    if (image_type != ImageType::Filled) return;
    // Straight fills cut the quad; radial fills keep it whole and the renderer masks the angle.
    const float f = fill_amount_;
    // Trims position and uv together, so the picture is cropped, not squeezed. For x from 0 to 200
    // and f = 0.25, the near end keeps 0 to 50 with uv 0 to 0.25; the far end keeps 150 to 200
    // with uv 0.75 to 1.
    auto cut = [&](int axis, bool from_far_end) {
        float lo = out[0].position[axis], hi = out[2].position[axis];
        float ulo = 0, uhi = 1;
        if (from_far_end) {
            lo = hi - (hi - lo) * f;
            ulo = 1 - f;
        } else {
            hi = lo + (hi - lo) * f;
            uhi = f;
        }
        for (UiVertex& v : out) {
            // The uv still holds its uncut 0 or 1 here, so the side has to be read before the uv
            // is overwritten below.
            const bool at_lo = v.uv[axis] == 0;
            v.position[axis] = at_lo ? lo : hi;
            v.uv[axis] = at_lo ? ulo : uhi;
        }
    };
    if (fill_method == FillMethod::Horizontal) cut(0, fill_origin == 1);
    if (fill_method == FillMethod::Vertical) cut(1, fill_origin == 1);
}

// ---------------------------------------------------------------------------------------------
// Rich text

namespace {

struct Style {
    int size;
    bool bold, italic;
    Color color;
    std::string tag;  // the tag that opened it
};

bool parse_int(std::string_view s, int& out) {
    // An empty or overlong number is refused, which bounds v at 999999; out keeps its old value on
    // failure.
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
    // Takes six or eight digits after the '#'; with six, the alpha keeps its initial 1.
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    float ch[4] = {1, 1, 1, 1};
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
        // Pairs start at i = 0, 2, 4 and 6, so i / 2 is the channel; "80" becomes 128 / 255.
        ch[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

}  // namespace

std::vector<TextRun> parse_rich_text(std::string_view text, int base_size, bool base_bold,
                                     bool base_italic, const Color& base_color) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{{base_size, base_bold, base_italic, base_color, {}}};
    std::string pending;
    // Must run before each change of the stack, because the pending text takes the style on top at
    // that moment.
    auto flush = [&] {
        if (pending.empty()) return;
        const Style& s = stack.back();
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
                    // A closing tag has to match the innermost open one, otherwise it stays in the
                    // text. The base entry has an empty tag, which "</>" would match without the
                    // size check.
                    if (stack.size() > 1 && stack.back().tag == name) {
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                } else {
                    Style s = stack.back();
                    if (tag == "b") {
                        s.bold = true, s.tag = "b", handled = true;
                    } else if (tag == "i") {
                        s.italic = true, s.tag = "i", handled = true;
                    } else if (tag.starts_with("size=")) {
                        int n;
                        if (parse_int(tag.substr(5), n)) s.size = n, s.tag = "size", handled = true;
                    } else if (tag.starts_with("color=")) {
                        Color c;
                        if (parse_hex_color(tag.substr(6), c)) {
                            s.color = c, s.tag = "color", handled = true;
                        }
                    }
                    // The new style is pushed only for a valid tag: "<size=big>" leaves the stack
                    // as it was and shows up as text.
                    if (handled) {
                        flush();
                        stack.push_back(s);
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for plain characters and for a '<' that opened nothing; moving on by one lets a
        // valid tag inside the rejected stretch still be found.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string strip_rich_text(std::string_view text) {
    std::string out;
    for (const TextRun& r : parse_rich_text(text, 14, false, false, Color::white())) out += r.text;
    return out;
}

std::vector<TextRun> Text::runs() const {
    const bool bold = font_style == FontStyle::Bold || font_style == FontStyle::BoldAndItalic;
    const bool italic = font_style == FontStyle::Italic || font_style == FontStyle::BoldAndItalic;
    const Color c = effective_color();
    if (!rich_text) {
        // No text gives no runs, as the parser does for an empty string.
        if (text.empty()) return {};
        return {{text, font_size, bold, italic, c}};
    }
    // Colour tags replace `color` but keep the graphic's fade.
    auto runs = parse_rich_text(text, font_size, bold, italic, color);
    // Applied after parsing so that colours from tags fade too. The parser gets color and not c,
    // which would bring this factor in twice.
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

// ---------------------------------------------------------------------------------------------
// Controls

Rect Selectable::canvas_rect() const {
    return element_rect(*this);
}

void Selectable::on_create() {
    engine().service<UiService>();
}

bool Button::press() {
    // Checked here as well as on pointer down, so a button that stopped being interactable in
    // between, or one pressed from code, does not click.
    if (!is_interactable()) return false;
    on_click.invoke();
    return true;
}

float Slider::constrain(float v) const {
    // NaN falls back to min_, because std::clamp would let it through and it never compares equal
    // to value_.
    if (std::isnan(v)) v = min_;
    // Sorting the ends allows a range with min_ above max_, which std::clamp does not accept.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::apply(float v, bool notify) {
    const float c = constrain(v);
    // Compares the constrained value, so with a range of 0 to 1 and the value at 1, setting 5
    // notifies nobody.
    if (c == value_) return;
    value_ = c;
    update_visuals();
    if (notify) on_value_changed.invoke(value_);
}

void Slider::set_value(float v) {
    apply(v, true);
}
// For callers that mirror outside state into the slider and must not trigger their own listener.
void Slider::set_value_without_notify(float v) {
    apply(v, false);
}

void Slider::set_min_value(float v) {
    min_ = v;
    apply(value_, true);
}

void Slider::set_max_value(float v) {
    max_ = v;
    apply(value_, true);
}

void Slider::set_whole_numbers(bool w) {
    whole_ = w;
    apply(value_, true);
}

float Slider::normalized_value() const {
    // An empty range has no fraction to give; returning 0 avoids dividing by zero.
    if (max_ == min_) return 0;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::set_normalized_value(float t) {
    set_value(min_ + (max_ - min_) * clamp01(t));
}

float Slider::value_at(Vec2 p) const {
    // The point is measured as a fraction t along the rectangle from the end where the value is
    // min_. With x from 100 to 300, a point at 150 is t = 0.25 left to right and 0.75 right to
    // left. A rectangle without extent gives 0.
    const Rect r = canvas_rect();
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (p.x - r.x) / r.width : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? (r.x_max() - p.x) / r.width : 0;
            break;
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? (p.y - r.y) / r.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? (r.y_max() - p.y) / r.height : 0;
            break;
    }
    // The clamp on t lets a drag run past the ends and hold the limit.
    return constrain(min_ + (max_ - min_) * clamp01(t));
}

void Slider::update_visuals() {
    const float t = normalized_value();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fill_rect.get()) {
        // Only the anchors on the sliding axis change. At t = 0.25 the fill covers 0 to 0.25, or
        // 0.75 to 1 when reversed, and the handle sits at 0.25 or 0.75.
        fill->anchor_min[axis] = reversed ? 1 - t : 0;
        fill->anchor_max[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = handle_rect.get()) {
        handle->anchor_min[axis] = reversed ? 1 - t : t;
        handle->anchor_max[axis] = handle->anchor_min[axis];
    }
}

namespace {

// Byte offset of code point `cp` in a UTF-8 string (the end when past it).
size_t utf8_offset(const std::string& s, int cp) {
    size_t i = 0;
    for (int n = 0; n < cp && i < s.size(); ++n) {
        // Steps over the lead byte, and the loop below over its continuation bytes (10xxxxxx). In
        // "aéb" code point 2 starts at byte 3, as é takes two bytes.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int utf8_length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        // Counting the bytes that are not continuation bytes counts one per code point: the four
        // bytes of "aéb" give 3.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string utf8_truncate(std::string s, int limit) {
    // A limit of zero or less means no limit. The cut falls on a code point boundary, so no
    // character is split.
    if (limit > 0 && utf8_length(s) > limit) s.resize(utf8_offset(s, limit));
    return s;
}

}  // namespace

void InputField::apply(std::string t, bool notify) {
    t = utf8_truncate(std::move(t), character_limit);
    // Pulled back to the length of the new text before listeners run, so they never see a caret
    // beyond the end.
    caret_ = std::min(caret_, utf8_length(t));
    if (t == text_) {
        // Unchanged text still refreshes the components, which may have been assigned or altered
        // since, but does not notify.
        refresh();
        return;
    }
    text_ = std::move(t);
    refresh();
    if (notify) on_value_changed.invoke(text_);
}

void InputField::set_text(std::string t) {
    apply(std::move(t), true);
    // Measured on text_ and not on the argument, since apply may have shortened it to the limit.
    caret_ = utf8_length(text_);
}

void InputField::set_text_without_notify(std::string t) {
    apply(std::move(t), false);
    caret_ = utf8_length(text_);
}

void InputField::set_caret_position(int c) {
    caret_ = std::clamp(c, 0, utf8_length(text_));
}

void InputField::refresh() {
    if (Text* t = text_component.get()) t->text = text_;
    // The placeholder shows only while the field is empty.
    if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

void InputField::activate_input_field() {
    if (!is_interactable()) return;
    engine().service<UiService>().set_focus(this);
}

void InputField::deactivate_input_field() {
    if (!focused_) return;
    UiService& ui = engine().service<UiService>();
    if (ui.focused_field() == this) {
        // set_focus clears focused_ and runs on_end_edit itself, so this path must not do it
        // again. The other branch serves a field still marked focused after the service dropped
        // it, as scene_unloaded does.
        ui.set_focus(nullptr);
    } else {
        focused_ = false;
        on_end_edit.invoke(text_);
    }
}

void InputField::backspace() {
    if (caret_ <= 0) return;
    std::string t = text_;
    // Removes a whole code point: with the caret at 2 in "aé", bytes 1 to 3 go.
    const size_t from = utf8_offset(t, caret_ - 1), to = utf8_offset(t, caret_);
    t.erase(from, to - from);
    // Lowered before apply, so listeners see the caret already at the place of the erased
    // character.
    --caret_;
    apply(std::move(t), true);
}

// Ordinary characters gather in insert and go in as one change. On an empty field "ab\bc" commits
// "ab", erases the b and commits "c", which leaves "ac" after three notifications.
void InputField::type(std::string_view utf8) {
    std::string insert;
    auto commit = [&] {
        if (insert.empty()) return;
        std::string t = text_;
        // The large constant stands for no limit.
        const int room = character_limit > 0 ? character_limit - utf8_length(t) : 1 << 30;
        std::string piece = utf8_truncate(insert, std::max(room, 0));
        // utf8_truncate reads a limit of 0 as unlimited, so a full field needs the piece emptied
        // explicitly.
        if (character_limit > 0 && room <= 0) piece.clear();
        t.insert(utf8_offset(t, caret_), piece);
        // Advanced by what really went in, and before apply, so the caret stands after the new
        // text when listeners run.
        caret_ += utf8_length(piece);
        insert.clear();
        apply(std::move(t), true);
    };
    for (char ch : utf8) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '\b') {
            commit();
            backspace();
        } else if (ch == '\n' || ch == '\r') {
            // Text typed before the line break has to be in place before on_end_edit reports it.
            // Whatever follows the break in this call is dropped.
            commit();
            deactivate_input_field();
            return;
        } else if (c >= 0x20 && c != 0x7f) {
            // Control characters, tab included, are left out; bytes from 0x80 up pass, which keeps
            // multi-byte UTF-8 sequences whole.
            insert += ch;
        }
    }
    commit();
}

void InputField::on_disable() {
    // A disabled field gives up the focus, and its on_end_edit runs if it was being edited.
    deactivate_input_field();
}

// ---------------------------------------------------------------------------------------------
// UiService

float UiService::scale_factor(int w, int h) const {
    // A window without area would break the logarithms and the divisions by the scale.
    if (w <= 0 || h <= 0) return 1;
    const float lw = std::log2(static_cast<float>(w) / reference_resolution.x);
    const float lh = std::log2(static_cast<float>(h) / reference_resolution.y);
    const float m = clamp01(match_width_or_height);
    // Blends the two ratios as logarithms, so doubling and halving cancel out. With the width at
    // twice the reference and the height equal to it, a match of 0 gives 2, 1 gives 1 and 0.5
    // gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

float UiService::scale_factor() const {
    return scale_factor(engine_.input().screen_width(), engine_.input().screen_height());
}

Vec2 UiService::canvas_size() const {
    const float s = scale_factor();
    // Dividing by the scale gives canvas units: 1920 pixels at scale 2 are 960 units.
    return {static_cast<float>(engine_.input().screen_width()) / s,
            static_cast<float>(engine_.input().screen_height()) / s};
}

Vec2 UiService::screen_to_canvas(Vec2 p) const {
    // Screen and canvas share their origin, so the scale alone converts between them.
    return p / scale_factor();
}
Vec2 UiService::canvas_to_screen(Vec2 p) const {
    return p * scale_factor();
}

namespace {

void collect_tree(Transform& t, Canvas* canvas, std::vector<UiService::DrawItem>& out) {
    SceneObject& obj = t.object();
    // An inactive object hides its whole subtree, while an invisible graphic is skipped alone and
    // its children are still visited.
    if (!obj.active_in_hierarchy()) return;
    for (Graphic* g : obj.get_all<Graphic>()) {
        if (g->visible()) out.push_back({g, canvas});
    }
    // Children come after their parent and so draw over it. Graphics under a nested canvas are
    // listed with the root canvas passed in.
    for (Transform* c : t.children()) collect_tree(*c, canvas, out);
}

// Roots of the UI: root canvases, and graphics with no canvas above them.
struct Roots {
    std::vector<Canvas*> screen, world;
    std::vector<Graphic*> loose;
};

Roots find_roots(const Engine& engine) {
    Roots r;
    for (Canvas* c : engine.find_objects_of_type<Canvas>()) {
        // Only the component's own switch is tested here; collect_tree drops canvases on inactive
        // objects.
        if (!c->enabled() || !c->is_root()) continue;
        (c->screen_space() ? r.screen : r.world).push_back(c);
    }
    // The stable sort keeps canvases of equal sort_order in the order they were found.
    std::stable_sort(r.screen.begin(), r.screen.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order < b->sort_order;
    });
    for (Graphic* g : engine.find_objects_of_type<Graphic>()) {
        if (!g->visible()) continue;
        bool under_canvas = false;
        // Starts at the graphic's own object and counts disabled canvases too, so graphics under a
        // switched-off canvas are not drawn as loose ones.
        for (Transform* t = &g->transform(); t && !under_canvas; t = t->parent()) {
            under_canvas = t->object().get<Canvas>() != nullptr;
        }
        if (!under_canvas) r.loose.push_back(g);
    }
    return r;
}

}  // namespace

std::vector<UiService::DrawItem> UiService::draw_list() const {
    const Roots roots = find_roots(engine_);
    std::vector<DrawItem> out;
    // Canvas-less graphics sit on an implicit canvas of order 0, drawn before order-0 canvases.
    size_t next = 0;
    // With canvases of order -1, 0 and 5 the list is: order -1, the loose graphics, order 0, order
    // 5, then the world canvases.
    while (next < roots.screen.size() && roots.screen[next]->sort_order < 0) {
        collect_tree(roots.screen[next]->transform(), roots.screen[next], out);
        ++next;
    }
    for (Graphic* g : roots.loose) out.push_back({g, nullptr});
    for (; next < roots.screen.size(); ++next) {
        collect_tree(roots.screen[next]->transform(), roots.screen[next], out);
    }
    for (Canvas* c : roots.world) collect_tree(c->transform(), c, out);
    return out;
}

Component* UiService::raycast(Vec2 screen_px) const {
    const Vec2 p = screen_to_canvas(screen_px);
    Component* hit = nullptr;
    // Later in the draw list is on top, so the last hit wins.
    for (const DrawItem& item : draw_list()) {
        // The point is in screen canvas units, which mean nothing in the rectangle of a world
        // canvas.
        if (item.canvas && !item.canvas->screen_space()) continue;
        if (!item.graphic->raycast_target) continue;
        if (item.graphic->canvas_rect().contains(p)) hit = item.graphic;
    }
    // Controls without a graphic of their own still take the pointer by their rectangle.
    if (!hit) {
        for (Selectable* s : engine_.find_objects_of_type<Selectable>()) {
            // A control that has a graphic on its object was already covered by the draw list,
            // where raycast_target decides.
            if (!s->is_active_and_enabled() || s->object().get<Graphic>()) continue;
            Canvas* c = s->object().get<RectTransform>()
                            ? s->object().get<RectTransform>()->canvas()
                            : nullptr;
            if (c && !c->screen_space()) continue;
            if (s->canvas_rect().contains(p)) hit = s;
        }
    }
    return hit;
}

Selectable* UiService::selectable_at(Vec2 screen_px) const {
    Component* hit = raycast(screen_px);
    if (!hit) return nullptr;
    // Climbs from the hit, so a press on a label inside a button reaches the button. A control
    // that is enabled but not interactable is still returned; it takes the pointer, and
    // pointer_down then turns it away.
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        for (Selectable* s : t->object().get_all<Selectable>()) {
            if (s->is_active_and_enabled()) return s;
        }
    }
    return nullptr;
}

bool UiService::is_pointer_over_ui() const {
    const Input& in = engine_.input();
    for (const Touch& t : in.touches()) {
        if (is_pointer_over_ui(t.position)) return true;
    }
    return is_pointer_over_ui(in.mouse_position());
}

void UiService::set_focus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // Both fields are switched over before on_end_edit runs, so its handler sees the new focus.
    // The old field is unmarked by then, and a deactivate call from the handler returns at once
    // instead of ending the edit twice.
    focused_ = field;
    if (field) field->focused_ = true;
    if (old) {
        old->focused_ = false;
        engine_.safe_call(old, "on_end_edit", [&] { old->on_end_edit.invoke(old->text_); });
    }
}

bool UiService::is_pressed(const Selectable* s) const {
    for (const Press& p : presses_) {
        if (p.target.get() == s) return true;
    }
    return false;
}

// The result points into presses_ and holds only until that vector next changes.
UiService::Press* UiService::find_press(int pointer) {
    for (Press& p : presses_) {
        if (p.pointer == pointer) return &p;
    }
    return nullptr;
}

void UiService::pointer_down(int pointer, Vec2 pos) {
    Selectable* target = selectable_at(pos);
    // A press anywhere but on the focused field ends its edit, even on empty space or on a control
    // that cannot be used.
    if (focused_ && focused_.get() != target) set_focus(nullptr);
    // Drops a press left over under the same id, which keeps at most one entry per pointer.
    std::erase_if(presses_, [pointer](const Press& p) { return p.pointer == pointer; });
    if (!target || !target->is_interactable()) return;
    presses_.push_back({pointer, target, false});
    if (auto* slider = dynamic_cast<Slider*>(target)) {
        // Set before the value changes, since that runs listeners. A slider jumps to the pointer
        // on the press itself, with no need to hit the handle.
        presses_.back().dragging = true;
        const float v = slider->value_at(screen_to_canvas(pos));
        engine_.safe_call(slider, "on_value_changed", [&] { slider->set_value(v); });
    } else if (auto* field = dynamic_cast<InputField*>(target)) {
        set_focus(field);
    }
}

void UiService::pointer_move(int pointer, Vec2 pos) {
    Press* p = find_press(pointer);
    // Only sliders are marked as dragging. The pointer need not stay over the slider, as value_at
    // holds at the limits.
    if (!p || !p->dragging) return;
    auto* slider = dynamic_cast<Slider*>(p->target.get());
    if (!slider || !slider->is_interactable()) return;
    const float v = slider->value_at(screen_to_canvas(pos));
    engine_.safe_call(slider, "on_value_changed", [&] { slider->set_value(v); });
}

void UiService::pointer_up(int pointer, Vec2 pos, bool cancelled) {
    Press* p = find_press(pointer);
    if (!p) return;
    // Applies the release position to a slider; this has to come before the press is erased,
    // because pointer_move looks it up.
    if (!cancelled) pointer_move(pointer, pos);
    // Copied out because p points into the vector that the next line changes.
    Ref<Selectable> target = p->target;
    // Erased before the click, so is_pressed is already false for this pointer when on_click runs.
    std::erase_if(presses_, [pointer](const Press& q) { return q.pointer == pointer; });
    if (cancelled) return;
    auto* button = dynamic_cast<Button*>(target.get());
    // A click needs the release over the same button it started on.
    if (!button || selectable_at(pos) != button) return;
    engine_.safe_call(button, "on_click", [&] { button->press(); });
}

void UiService::feed_keyboard() {
    InputField* field = focused_.get();
    if (!field) return;
    if (!field->is_interactable()) {
        // A field that stopped being interactable loses the focus, which also runs its
        // on_end_edit.
        set_focus(nullptr);
        return;
    }
    const Input& in = engine_.input();
    engine_.safe_call(field, "on_value_changed", [&] {
        if (in.key_down(Key::Backspace)) field->backspace();
        // The arrows act before the typed text of the same frame, which therefore goes in at the
        // moved caret; set_caret_position holds it within the text.
        if (in.key_down(Key::Left)) field->set_caret_position(field->caret_position() - 1);
        if (in.key_down(Key::Right)) field->set_caret_position(field->caret_position() + 1);
        std::string typed = in.input_string();
        // A backend that reports Backspace both as a key and as '\b' must not erase twice.
        if (in.key_down(Key::Backspace)) std::erase(typed, '\b');
        if (!typed.empty()) field->type(typed);
        // A line break in the typed text may have ended the edit already, so Return acts only on a
        // field that still has the focus.
        if (focused_.get() == field && (in.key_down(Key::Return))) field->deactivate_input_field();
    });
}

void UiService::frame_begin(Engine& engine) {
    const Input& in = engine.input();
    // While there are touches the mouse is not read, so one contact reported as both is not
    // handled twice.
    if (in.touch_count() > 0) {
        for (const Touch& t : in.touches()) {
            switch (t.phase) {
                case TouchPhase::Began:
                    pointer_down(t.finger_id, t.position);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    pointer_move(t.finger_id, t.position);
                    break;
                case TouchPhase::Ended:
                    pointer_up(t.finger_id, t.position, false);
                    break;
                case TouchPhase::Canceled:
                    pointer_up(t.finger_id, t.position, true);
                    break;
            }
        }
    } else {
        // The mouse is pointer -1 so it never meets a finger id.
        const Vec2 m = in.mouse_position();
        // Down, move and up are tested in this order, so a press and release that fall in the same
        // frame still make a click.
        if (in.mouse_button_down(0)) pointer_down(-1, m);
        if (in.mouse_button(0)) pointer_move(-1, m);
        if (in.mouse_button_up(0)) pointer_up(-1, m, false);
    }
    // Runs after the pointers, so a field focused in this frame already receives its keys.
    feed_keyboard();
}

void UiService::scene_unloaded(Engine&) {
    // Presses and focus are dropped directly, without set_focus, so no on_end_edit runs during the
    // unload.
    presses_.clear();
    focused_.reset();
}

bool ui_pointer_over(Engine& engine, Vec2 screen_point) {
    return engine.service<UiService>().is_pointer_over_ui(screen_point);
}

}  // namespace pitlane
