/*
 * Builds the screen widgets of the scenes out of engine objects and hands back the component the
 * caller goes on to wire. The rectangle comes first: element places it, panel and label each add
 * one graphic to it, and button, slider, input_field and notice are put together from panels and
 * labels. Texts pass through the language table on the way, since label attaches a Say to those
 * the table knows, and in_language does the same for texts the game writes later. Nothing is kept
 * here between calls; the engine creates each object.
 */
#include "scenes/kit/widgets.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "settings/game_language.h"
#include "settings/say.h"
#include "state/notice.h"

namespace pitlane::scenes::kit {
using pitlane::settings::GameLanguage;
using pitlane::settings::Say;

SceneObject* canvas(Engine& e, const CanvasDef& def) {
    SceneObject* obj = e.create_object(def.name);
    obj->add<Canvas>()->sort_order = def.sort_order;
    obj->add<RectTransform>()->stretch();
    return obj;
}

// With no parent the object becomes a root of the scene. Both anchors take the same point, so
// size_delta is the plain size in canvas units and does not grow with the parent; a caller that
// wants stretching changes the anchors afterwards, as slider does.
SceneObject* element(Engine& e, SceneObject* parent, const ElementDef& def) {
    SceneObject* obj = e.create_object(def.name, parent ? &parent->transform() : nullptr);
    auto* rect = obj->add<RectTransform>();
    rect->anchor_min = rect->anchor_max = def.place.anchor;
    rect->pivot = def.place.pivot;
    rect->anchored_position = def.place.pos;
    rect->size_delta = def.place.size;
    return obj;
}

Image* panel(Engine& e, SceneObject* parent, const PanelDef& def) {
    Image* img = element(e, parent, {.name = def.name, .place = def.place})->add<Image>();
    img->color = def.color;
    return img;
}

Text* label(Engine& e, SceneObject* parent, const LabelDef& def) {
    Text* t = element(e, parent, {.name = def.name, .place = def.place})->add<Text>();
    t->text = def.text;
    t->font_size = def.font_size;
    t->color = def.color;
    t->alignment = def.align;
    t->font_style = def.style;
    // A text of the language table, or one put together of words and numbers, follows the
    // chosen language.
    if (GameLanguage::is_key(t->plain_text()) || GameLanguage::is_formed(t->plain_text())) {
        // defaultText takes the text as plain_text gives it, the same form the two tests above
        // looked at.
        t->object().add_configured<Say>([&](Say& say) { say.defaultText = t->plain_text(); });
    }
    return t;
}

// A label that already carries a Say keeps its default text and only changes its source, so
// calling this again without a source clears an earlier one. Otherwise the text on show becomes
// the default, read without markup from either kind of text.
void in_language(SceneObject& label, Text* source) {
    if (Say* say = label.get<Say>()) {
        say->source = source;
        return;
    }
    std::string now;
    if (const Text* t = label.get<Text>()) now = t->plain_text();
    if (const WorldText* w = label.get<WorldText>()) now = strip_rich_text(w->text);
    label.add_configured<Say>([&](Say& say) {
        say.defaultText = now;
        say.source = source;
    });
}

namespace {

// Counts characters of UTF-8 by skipping continuation bytes, whose top bits are 10. The Turkish
// "Ş" takes two bytes and counts once, so it does not shrink a caption twice.
size_t code_points(const std::string& s) {
    size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// A caption never wraps inside its button: the font shrinks until the wider of the English and
// the Turkish text fits on one line. Bold capitals average under three quarters of an em.
int caption_size(const ButtonDef& def) {
    constexpr float kEmPerChar = 0.74f, kMargin = 28;
    const std::string plain = def.text;  // button captions carry no markup
    const size_t n =
        std::max(code_points(plain), code_points(GameLanguage::shown_text("tr", plain)));
    // An empty caption would divide by zero below.
    if (n == 0) return def.font_size;
    // Ten characters on a button 260 wide give (260 - 28) / (10 * 0.74) = 31.35, so a font of 44
    // drops to 31, while "BUY" on 360 keeps its 44.
    const float fits = (def.place.size.x - kMargin) / (static_cast<float>(n) * kEmPerChar);
    // 12 is the floor and wins over both other limits: a very long caption, or a button narrower
    // than the margin, still gets 12.
    return std::max(12, std::min(def.font_size, static_cast<int>(fits)));
}

}  // namespace

Button* button(Engine& e, SceneObject* parent, const ButtonDef& def) {
    Image* img = panel(e, parent, {.name = def.name, .place = def.place, .color = def.color});
    Button* b = img->object().add<Button>();
    b->target_graphic = img;
    // The caption's rectangle has the button's full size and hangs on its centre, so the text is
    // centred on the button.
    label(e, &img->object(),
          {.name = "Text",
           .text = def.text,
           .place = {.size = def.place.size},
           .font_size = caption_size(def),
           .color = def.text_color,
           .style = FontStyle::Bold});
    return b;
}

Slider* slider(Engine& e, SceneObject* parent, const SliderDef& def) {
    Image* back = panel(e, parent, {.name = def.name, .place = def.place, .color = def.back_color});
    Image* fill = panel(e, &back->object(), {.name = "Fill", .color = def.fill_color});
    auto* fill_rect = fill->object().get<RectTransform>();
    // The panel came with the default 100 by 100 place; stretching ties the fill to the bar's
    // rectangle instead.
    fill_rect->stretch();
    Slider* s = back->object().add<Slider>();
    s->target_graphic = back;
    s->interactable = def.interactable;
    s->fill_rect = fill_rect;
    if (def.interactable) {
        // A knob at the end of the fill, a little taller than the bar, so that a slider the
        // player drags shows where it stands even at its lowest value. It lets presses through
        // to the bar.
        constexpr float kHandleWidth = 26, kHandleOverhang = 14;
        Image* knob = panel(e, &back->object(), {.name = "Handle", .color = def.handle_color});
        knob->raycast_target = false;
        auto* knob_rect = knob->object().get<RectTransform>();
        // Anchored to the bar's full height at its left edge, the knob is 14 units taller than the
        // bar, 7 above and 7 below, whatever the bar's height.
        knob_rect->anchor_min = {0, 0};
        knob_rect->anchor_max = {0, 1};
        knob_rect->anchored_position = {0, 0};
        knob_rect->size_delta = {kHandleWidth, kHandleOverhang};
        s->handle_rect = knob_rect;
    }
    // The limits go in before the value, so that the value is set against its final range.
    s->set_min_value(def.min_value);
    s->set_max_value(def.max_value);
    s->set_value_without_notify(def.value);
    return s;
}

InputField* input_field(Engine& e, SceneObject* parent, const InputFieldDef& def) {
    Image* back = panel(e, parent, {.name = def.name, .place = def.place, .color = def.color});
    const Place inside{.size = def.place.size};
    // Hint and typed text fill the same rectangle, one over the other, and the field is given both
    // to tell them apart.
    Text* hint = label(e, &back->object(),
                       {.name = "Placeholder",
                        .text = def.placeholder,
                        .place = inside,
                        .font_size = def.font_size,
                        .color = def.placeholder_color,
                        .style = FontStyle::Italic});
    Text* shown = label(
        e, &back->object(),
        {.name = "Text", .place = inside, .font_size = def.font_size, .color = def.text_color});
    InputField* field = back->object().add<InputField>();
    field->target_graphic = back;
    field->character_limit = def.character_limit;
    field->text_component = shown;
    field->placeholder = hint;
    return field;
}

SceneObject* notice(Engine& e) {
    SceneObject* root = canvas(e, {.name = "Notice", .sort_order = 12});  // over the nickname panel
    // Low in the middle, over a car's price and clear of the balance, the clock and the menus'
    // buttons.
    Image* back = panel(e, root,
                        {.name = "NoticePanel",
                         .place = {.anchor = Bottom, .pos = {0, 340}, .size = {900, 100}},
                         .color = {0.55f, 0.08f, 0.06f, 0.92f}});
    // Presses go through the notice to the buttons beneath it.
    back->raycast_target = false;
    Text* line = label(e, &back->object(),
                       {.name = "NoticeText",
                        .text = "NOT ENOUGH MONEY",
                        .place = {.size = {880, 100}},
                        .font_size = 46,
                        .style = FontStyle::Bold});
    // The component sits on the canvas and not on the panel it is given, so a panel switched off
    // leaves the component's own object active.
    root->add_configured<Notice>([&](Notice& n) {
        n.panel = &back->object();
        n.message = line;
    });
    return root;
}

}  // namespace pitlane::scenes::kit
