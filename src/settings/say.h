// Say: sits on a text label and holds the label's English text, a key of the language table.
// The label shows that text in the current language from the moment it is enabled and follows
// a language change in the next frame. A label whose text the game sets later (a price, a
// name) is left alone, unless the new text is itself a key of the table or one of the texts the
// game puts together ("Level : 3", "3/1st"), which the label then shows in the language.
//
// With a `source`, the label shows the source's text in the language instead, and the source
// keeps the game's English: the finish judges the player's place by reading that text back.
// The label may be a text in the world (the places over the computer cars) as well.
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
    Ref<Text> source;                          // shown in the language, left as the game wrote it

    // State (written by this component; read by tests)
    Ref<Text> currentText;  // the label on the same object

    std::string type_name() const override { return "Say"; }
    void on_enable() override;
    void on_first_frame() override;
    void on_late_frame() override;

    // Shows the label's text in the language in force now.
    void refresh() { follow(); }
    // The language in force: the language component's, else the saved choice.
    std::string language() const;

  private:
    void take_label();
    void take_source();
    // Takes a text the game wrote meanwhile, then shows the label's text in the language.
    void follow();
    // The text of the label on this object, a screen text or one in the world; null when there
    // is none.
    std::string* label();
    void show();
    std::string markup_;       // the label's text as built, rich-text tags around defaultText
    std::string shown_;        // what this component last put into the label
    std::string from_source_;  // the source's text as last taken
    Ref<WorldText> worldText_;
    bool standing_aside_ = false;
    struct LookedUp {
        bool done = false;
        std::string language, text, markup;  // what was looked up
        std::string shown;                   // and what the label showed for it
    } looked_up_;
};

}  // namespace pitlane::settings
