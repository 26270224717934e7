// GameLanguage: the chosen language ("en" or "tr"), stored under "GameLanguage", the markers of
// the settings screen, and the lookup from an English display text to what the current language
// shows. The table holds only the Turkish side: in English a lookup answers the text itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {
class PrefsStore;
}  // namespace pitlane

namespace pitlane::settings {

class GameLanguage : public Component {
  public:
    // The language component that started last; other components look texts up through it.
    static inline Ref<GameLanguage> gl;

    // Wiring (references the scene sets)
    Ref<SceneObject> selectEN;  // shown while English is chosen
    Ref<SceneObject> selectTR;  // shown while Turkish is chosen

    // State (written by this component; read by tests)
    std::string currentLanguage = "en";
    std::map<std::string, std::string> langID;  // English text -> Turkish text

    std::string type_name() const override { return "GameLanguage"; }
    void on_first_frame() override;

    void Setlanguage(const std::string& langCode);
    void ResetLanguage();
    std::string Say(const std::string& text) const;
    static std::string FindInDict(const std::map<std::string, std::string>& selectedLang,
                                  const std::string& text);
    void WordDefine();

    // The table's rows in their order: English key, Turkish text. Keys compare exactly.
    static const std::vector<std::pair<std::string_view, std::string_view>>& table();
    // The game's own texts that the table has no row for, in the same form.
    static const std::vector<std::pair<std::string_view, std::string_view>>& own_rows();
    // The texts the game puts together from words and numbers ("Level : 3", "3/1st", "FUEL 4.2
    // L"), as English and Turkish forms with holes: {n} a number, {p} a place ("1st" in
    // English, "1." in Turkish), {t} a text that is itself looked up. The holes come in the
    // same order on both sides.
    static const std::vector<std::pair<std::string_view, std::string_view>>& formed_rows();
    static bool is_key(std::string_view text);
    // The language in force: the language component's, else the saved choice.
    static std::string language_now(const PrefsStore& prefs);
    // True when `text` is one of the forms above.
    static bool is_formed(std::string_view text);
    // What a label whose English text is `text` shows in `language`: the Turkish entry in
    // Turkish, or the Turkish form of a text put together, else the English text (a label
    // never shows "Untranslated").
    static std::string shown_text(std::string_view language, const std::string& text);

  private:
    void show_markers();
};

}  // namespace pitlane::settings
