#include "settings/say.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "settings/game_language.h"
#include "state/saved_keys.h"

namespace pitlane::settings {

namespace {
// A text the language changes: a row of the table or a text the game put together.
bool followed(const std::string& plain) {
    return GameLanguage::is_key(plain) || GameLanguage::is_formed(plain);
}
}  // namespace

std::string Say::language() const {
    return GameLanguage::language_now(engine().prefs());
}

std::string* Say::label() {
    if (Text* t = currentText.get()) return &t->text;
    if (WorldText* w = worldText_.get()) return &w->text;
    return nullptr;
}

void Say::take_label() {
    if (label()) return;
    currentText = object().get<Text>();
    if (!currentText) worldText_ = object().get<WorldText>();
    std::string* text = label();
    if (!text) return;
    markup_ = *text;
    // The builder may leave defaultText unset and put the key into the label.
    if (defaultText == "Default Text" && followed(strip_rich_text(*text))) {
        defaultText = strip_rich_text(*text);
    }
}

void Say::take_source() {
    const Text* from = source.get();
    if (!from || from->text == from_source_) return;
    from_source_ = from->text;
    markup_ = from->text;
    defaultText = from->plain_text();
    standing_aside_ = false;
}

void Say::on_enable() {
    // Translating here, not only on the first frame, keeps a label on a screen that opens
    // mid-frame from showing English for one frame. A text the game wrote while the label was
    // hidden (the race's result lines are written just before their menu shows) is taken as
    // the label's new text, not written over.
    take_label();
    follow();
}

void Say::on_first_frame() {
    take_label();
    follow();
}

// After all of the frame's work, before drawing: the checkpoints write the level's text every
// frame, and in whatever order they run the label is drawn in the language.
void Say::on_late_frame() {
    follow();
}

void Say::follow() {
    std::string* text = label();
    if (!text) return;
    if (source) {
        take_source();
    } else if (*text != shown_ && !(*text == markup_ && !standing_aside_)) {
        // The game put a text of its own into the label (not the English of the one shown).
        const std::string plain = strip_rich_text(*text);
        if (followed(plain)) {
            markup_ = *text;
            defaultText = plain;
            standing_aside_ = false;
        } else {
            shown_ = *text;
            standing_aside_ = true;
            return;
        }
    }
    if (!standing_aside_) show();
}

void Say::show() {
    std::string* label_text = label();
    if (!label_text || standing_aside_) return;
    const std::string lang = language();
    // Looked up again only when something changed: most labels stand still for many frames,
    // and some are written again with the same English every frame.
    if (lang == looked_up_.language && defaultText == looked_up_.text &&
        markup_ == looked_up_.markup && looked_up_.done) {
        if (*label_text != looked_up_.shown) *label_text = looked_up_.shown;
        shown_ = looked_up_.shown;
        return;
    }
    const std::string text = GameLanguage::shown_text(lang, defaultText);
    std::string wanted = text;
    if (const auto at = markup_.find(defaultText);
        at != std::string::npos && !defaultText.empty()) {
        wanted = markup_;
        wanted.replace(at, defaultText.size(), text);
    }
    if (*label_text != wanted) *label_text = wanted;
    shown_ = wanted;
    looked_up_ = {
        .done = true, .language = lang, .text = defaultText, .markup = markup_, .shown = wanted};
}

}  // namespace pitlane::settings
