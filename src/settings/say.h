// Say: sits on a text label and holds the label's English text, a key of the language table.
// The label shows that text in the current language from the moment it is enabled and follows
// a language change in the next frame. A label whose text the game sets later (a price, a
// name) is left alone, unless the new text is itself a key of the table, or composed of lines
// some of which are (a heading over a score, "12 mph"): those lines are shown in the language.
// It looks after all per-frame work, so a text the game set this frame is never drawn in
// English first.
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/text.h"

namespace pitlane::settings {

class Say : public Component {
  public:
    // Settings (filled by the scene)
    std::string defaultText = "Default Text";  // the label's English text

    // State (written by this component; read by tests)
    Ref<Text> currentText;  // the label on the same object

    std::string type_name() const override { return "Say"; }
    void on_enable() override;
    void on_first_frame() override;
    void on_late_frame() override;

    // Shows the label's text in the language in force now.
    void refresh() { show(); }
    // The language in force: the language component's, else the saved choice.
    std::string language() const;

  private:
    void take_label();
    void show();
    std::string markup_;  // the label's text as built, rich-text tags around defaultText
    std::string shown_;   // what this component last put into the label
    bool standing_aside_ = false;
    bool by_lines_ = false;  // markup_ is a composed text, shown line by line
};

}  // namespace pitlane::settings
