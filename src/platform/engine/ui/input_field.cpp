/*
 * Edits one line of UTF-8 text, with the caret counted in code points and turned into byte offsets
 * only where the string is cut. Typing, erasing and setting text all go through apply(), which
 * enforces the limit, clamps the caret, updates the shown text and tells listeners about a real
 * change. Keyboard focus is requested from and returned to UiService.
 */
#include "platform/engine/ui/input_field.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {

namespace {

// Byte offset of code point `cp` in a UTF-8 string (the end when past it).
size_t utf8_offset(const std::string& s, int cp) {
    size_t i = 0;
    for (int n = 0; n < cp && i < s.size(); ++n) {
        // Steps over the lead byte; the loop below then skips its continuation bytes, so the
        // offset never lands inside a character.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int utf8_length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string utf8_truncate(std::string s, int limit) {
    if (limit > 0 && utf8_length(s) > limit) s.resize(utf8_offset(s, limit));
    return s;
}

}  // namespace

void InputField::apply(std::string t, bool notify) {
    t = utf8_truncate(std::move(t), character_limit);
    caret_ = std::min(caret_, utf8_length(t));
    if (t == text_) {
        // Even with unchanged text, the text component and placeholder are brought into line,
        // since they may have been assigned since the last change.
        refresh();
        return;
    }
    text_ = std::move(t);
    refresh();
    if (notify) on_value_changed.invoke(text_);
}

void InputField::set_text(std::string t) {
    apply(std::move(t), true);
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
        ui.set_focus(nullptr);
    } else {
        // Cleared before the listeners run, so one that deactivates the field again returns at
        // once.
        focused_ = false;
        on_end_edit.invoke(text_);
    }
}

void InputField::backspace() {
    if (caret_ <= 0) return;
    std::string t = text_;
    // The span between the two offsets is one whole character, which may be several bytes.
    const size_t from = utf8_offset(t, caret_ - 1), to = utf8_offset(t, caret_);
    t.erase(from, to - from);
    --caret_;
    apply(std::move(t), true);
}

void InputField::type(std::string_view utf8) {
    std::string insert;
    // Inserts the run gathered so far, so limit and caret work on whole characters and listeners
    // hear once per run. In an empty field without a limit, "ab\bc" commits "ab", erases the "b",
    // then commits "c", leaving "ac".
    auto commit = [&] {
        if (insert.empty()) return;
        std::string t = text_;
        const int room = character_limit > 0 ? character_limit - utf8_length(t) : 1 << 30;
        std::string piece = utf8_truncate(insert, std::max(room, 0));
        // utf8_truncate() takes a limit of 0 as no limit, so a full field has to drop the piece
        // here.
        if (character_limit > 0 && room <= 0) piece.clear();
        t.insert(utf8_offset(t, caret_), piece);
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
            commit();
            deactivate_input_field();
            return;
        } else if (c >= 0x20 && c != 0x7f) {
            // Bytes from 0x80 up pass too, which keeps multi-byte characters intact.
            insert += ch;
        }
    }
    commit();
}

void InputField::on_disable() {
    deactivate_input_field();
}

}  // namespace pitlane
