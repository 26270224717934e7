// InputField: one line of text the player types while it has focus.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/ref.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace pitlane {

class Graphic;
class Text;

class InputField : public Selectable {
  public:
    UiEvent<const std::string&> on_value_changed;
    UiEvent<const std::string&> on_end_edit;
    int character_limit = 0;   // 0: none
    Ref<Text> text_component;  // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty

    std::string type_name() const override { return "InputField"; }

    const std::string& text() const { return text_; }
    // Cut to the limit; listeners run when it changed. The caret moves to the end.
    void set_text(std::string t);
    void set_text_without_notify(std::string t);
    int caret_position() const { return caret_; }
    void set_caret_position(int c);
    bool is_focused() const { return focused_; }
    // Takes the keyboard (the one field that does; another loses it).
    void activate_input_field();
    // Gives it back; on_end_edit runs with the text.
    void deactivate_input_field();

    // Typed text at the caret: control characters are dropped, '\b' erases one character
    // before the caret, '\n' or '\r' ends the edit.
    void type(std::string_view utf8);
    void backspace();

  protected:
    void on_disable() override;

  private:
    friend class UiService;
    void apply(std::string t, bool notify);
    void refresh();
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace pitlane
