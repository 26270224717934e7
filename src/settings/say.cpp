#include "settings/say.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "settings/game_language.h"
#include "state/saved_keys.h"

namespace pitlane::settings {

std::string Say::language() const {
    if (const GameLanguage* gl = GameLanguage::gl.get()) return gl->currentLanguage;
    return engine().prefs().get_string(keys::kGameLanguage, "en");
}

void Say::take_label() {
    if (currentText) return;
    currentText = object().get<Text>();
    if (!currentText) return;
    markup_ = currentText->text;
    // The builder may leave defaultText unset and put the key into the label.
    if (defaultText == "Default Text" && GameLanguage::is_key(currentText->plain_text())) {
        defaultText = currentText->plain_text();
    } else if (defaultText == "Default Text" && GameLanguage::has_keyed_line(markup_)) {
        by_lines_ = true;  // built composed: a heading over a hint, each line a key
    } else if (defaultText == "Default Text") {
        // A label the game fills later: nothing of its own to show until then.
        shown_ = currentText->text;
        standing_aside_ = true;
    }
}

void Say::on_enable() {
    // Translating here, not only on the first frame, keeps a label on a screen that opens
    // mid-frame from showing English for one frame.
    take_label();
    show();
}

void Say::on_first_frame() {
    take_label();
    show();
}

void Say::on_late_frame() {
    if (!currentText) return;
    if (currentText->text != shown_) {
        // The game put a text of its own into the label.
        if (GameLanguage::is_key(currentText->plain_text())) {
            markup_ = currentText->text;
            defaultText = currentText->plain_text();
            standing_aside_ = false;
            by_lines_ = false;
        } else if (GameLanguage::has_keyed_line(currentText->text)) {
            markup_ = currentText->text;
            standing_aside_ = false;
            by_lines_ = true;
        } else {
            shown_ = currentText->text;
            standing_aside_ = true;
            return;
        }
    }
    if (!standing_aside_) show();
}

void Say::show() {
    if (!currentText || standing_aside_) return;
    if (by_lines_) {
        const std::string wanted = GameLanguage::shown_lines(language(), markup_);
        if (currentText->text != wanted) currentText->text = wanted;
        shown_ = wanted;
        return;
    }
    const std::string text = GameLanguage::shown_text(language(), defaultText);
    std::string wanted = text;
    if (const auto at = markup_.find(defaultText);
        at != std::string::npos && !defaultText.empty()) {
        wanted = markup_;
        wanted.replace(at, defaultText.size(), text);
    }
    if (currentText->text != wanted) currentText->text = wanted;
    shown_ = wanted;
}

}  // namespace pitlane::settings
