// The language table, its lookups and the labels that follow the chosen language.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/text.h"
#include "settings/game_language.h"
#include "settings/say.h"
#include "settings/test.h"
#include "state/saved_keys.h"

namespace pitlane::settings {

namespace {

// A settings-like scene: the language component with its two markers, and labels with Say.
struct LanguageScene {
    explicit LanguageScene(const char* stored = nullptr) {
        if (stored) engine.prefs().set_string(keys::kGameLanguage, stored);
        en = engine.create_object("SelectEN");
        tr = engine.create_object("SelectTR");
        lang = engine.create_object("GameLanguage")
                   ->add_configured<GameLanguage>([&](GameLanguage& g) {
                       g.selectEN = en;
                       g.selectTR = tr;
                   });
    }
    Text* label(const std::string& name, const std::string& text) {
        SceneObject* o = engine.create_object(name);
        Text* t = o->add<Text>();
        t->text = text;
        o->add_configured<Say>([&](Say& s) { s.defaultText = strip_rich_text(text); });
        return t;
    }
    Engine engine;
    SceneObject* en = nullptr;
    SceneObject* tr = nullptr;
    GameLanguage* lang = nullptr;
};

TEST(GameLanguage, FirstStartStoresEnglishShowsItsMarkerAndLogsTheLanguage) {
    ScopedLogCapture log;
    LanguageScene s;
    s.tr->set_active(true);
    s.en->set_active(false);
    s.engine.frame();
    EXPECT_EQ(s.engine.prefs().get_string(keys::kGameLanguage), "en");
    EXPECT_TRUE(s.en->active_self());
    EXPECT_FALSE(s.tr->active_self());
    EXPECT_TRUE(Log::get().contains("Current language: en"));
    EXPECT_EQ(GameLanguage::gl.get(), s.lang);
}

TEST(GameLanguage, LookupsAreExactAndAnswerUntranslatedInTurkishOnly) {
    LanguageScene s("tr");
    s.engine.frame();
    struct Case {
        const char* text;
        const char* turkish;
    } cases[] = {
        {"Speed", "Hız"},
        {"SPEED", "HIZ"},                  // case counts: both forms are rows
        {"speed", "Untranslated"},         // and a third is not
        {"FRONT  OFFSET", "ÖN OFFSET"},    // the key has two spaces
        {"FRONT OFFSET", "Untranslated"},  // one space is another text
        {"CONTROL ASSISTANT", "KONTROL  YARDIMCISI"},
        {"NEXT", "İLERİ"},
        {"Some word.", "Untranslated"},
        {"", "Untranslated"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.lang->Say(c.text), c.turkish) << c.text;
    s.lang->Setlanguage("en");
    for (const Case& c : cases) EXPECT_EQ(s.lang->Say(c.text), c.text) << c.text;
    EXPECT_EQ(s.lang->langID.size(), 53u);
}

TEST(GameLanguage, AnUnknownStoredCodeStaysCurrentLeavesTheMarkersAndLooksNothingUp) {
    ScopedLogCapture log;
    LanguageScene s("de");
    s.en->set_active(true);
    s.tr->set_active(true);
    Text* t = s.label("Title", "SETTINGS");
    s.engine.frame();
    EXPECT_EQ(s.lang->currentLanguage, "de");
    EXPECT_EQ(s.engine.prefs().get_string(keys::kGameLanguage), "de");
    EXPECT_TRUE(s.en->active_self());
    EXPECT_TRUE(s.tr->active_self());
    EXPECT_EQ(s.lang->Say("SETTINGS"), "SETTINGS");
    EXPECT_EQ(t->text, "SETTINGS");
    EXPECT_TRUE(Log::get().contains("Current language: de"));
}

TEST(Say, LabelsShowTurkishFromTheirFirstFrameAndFollowAChangeAtOnce) {
    LanguageScene s("tr");
    Text* title = s.label("Title", "<b>SETTINGS</b>");
    Text* untranslated = s.label("Word", "Some word.");
    s.engine.frame();
    EXPECT_EQ(title->text, "<b>AYARLAR</b>");
    EXPECT_EQ(untranslated->text, "Some word.");  // never "Untranslated" on screen
    s.lang->Setlanguage("en");
    EXPECT_EQ(title->text, "<b>SETTINGS</b>");  // before any further frame
    EXPECT_TRUE(s.en->active_self());
    EXPECT_FALSE(s.tr->active_self());
    s.lang->Setlanguage("tr");
    EXPECT_EQ(title->text, "<b>AYARLAR</b>");
}

TEST(Say, ALabelOnAScreenOpenedLaterIsTurkishBeforeItIsDrawn) {
    LanguageScene s("tr");
    SceneObject* screen = s.engine.create_object("Screen");
    Text* buy = s.label("Buy", "BUY");
    buy->object().transform().set_parent(&screen->transform());
    screen->set_active(false);
    s.engine.frame();
    screen->set_active(true);  // as a button opening a screen mid-frame does
    EXPECT_EQ(buy->text, "SATIN AL");
}

TEST(Say, ATextTheGameSetsIsLeftAloneUnlessItIsAKey) {
    LanguageScene s("tr");
    Text* t = s.label("Price", "BUY");
    s.engine.frame();
    t->text = "25,000 $";
    s.engine.run_frames(2);
    EXPECT_EQ(t->text, "25,000 $");
    t->text = "UPGRADE";
    s.engine.frame();
    EXPECT_EQ(t->text, "YÜKSELTME");
}

TEST(TestComponent, LogsTheLookupOfItsSampleEveryFrame) {
    ScopedLogCapture log;
    LanguageScene s("tr");
    s.engine.create_object("Test")->add<pitlane::settings::Test>();
    s.engine.run_frames(3);
    EXPECT_GE(Log::get().count("Untranslated"), 2);
}

// The texts the game puts together of words and numbers read in Turkish with the numbers as
// written and a place as a Turkish ordinal ("1."); in English they stay exactly as written.
TEST(GameLanguage, TextsPutTogetherReadInTurkishWithTheirNumbersAndPlaces) {
    struct Case {
        const char* english;
        const char* turkish;  // null: not a text put together, shown as it is
    } cases[] = {
        {"Level : 1", "Seviye : 1"},
        {"Level : 12", "Seviye : 12"},
        {"Lap 1/2", "Tur 1/2"},
        {"3/1st", "3/1."},
        {"3/2nd", "3/2."},
        {"3/3rd", "3/3."},
        {"2nd", "2."},
        {"Racing Position : 1st", "Sıralama : 1."},
        {"Race Position : 3rd", "Sıralama : 3."},
        {"0 km/h", "0 km/sa"},
        {"107 km/h", "107 km/sa"},
        {"<< WRONG WAY", "<< TERS YÖN"},
        {"WRONG WAY >>", "TERS YÖN >>"},
        {"FUEL 4.2 L", "YAKIT 4.2 L"},
        {"Reward in 3 s", "Ödül 3 sn sonra"},
        {"Reward earned: a full tank", "Ödül kazanıldı: dolu bir depo"},
        {"Reward earned: +5,000 $", "Ödül kazanıldı: +5,000 $"},
        {"1/3", nullptr},  // the rank under the position holds no word
        {"1,000 $", nullptr},
        {"Level : ", nullptr},
        {"Level : one", nullptr},
        {"3/1", nullptr},
        {"3/1stx", nullptr},
        {"Lap 1/", nullptr},
        {"st", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(GameLanguage::is_formed(c.english), c.turkish != nullptr);
        EXPECT_EQ(GameLanguage::shown_text("tr", c.english), c.turkish ? c.turkish : c.english);
        EXPECT_EQ(GameLanguage::shown_text("en", c.english), c.english);
    }
    // Every form has the same holes, in the same order, on both sides.
    for (const auto& [en, tr] : GameLanguage::formed_rows()) {
        auto holes = [](std::string_view form) {
            std::string out;
            for (size_t at = form.find('{'); at != std::string_view::npos;
                 at = form.find('{', at + 1)) {
                out += form.substr(at, 3);
            }
            return out;
        };
        EXPECT_EQ(holes(en), holes(tr)) << en;
    }
}

// A label the game writes (the level, the lap) follows the language; a label that shows
// another's text in the language leaves that text as the game wrote it, for the code that reads
// it back; a text in the world follows too.
// Writes its label's text every frame, as the checkpoints write the level's; made after the
// label's Say, so it runs after it in each pass.
struct EveryFrameWriter : Component {
    Ref<Text> label;
    std::string text;
    std::string type_name() const override { return "EveryFrameWriter"; }
    void on_frame() override {
        if (label && !text.empty()) label->set_text(text);
    }
};

TEST(Say, TextsTheGameWritesFollowTheLanguageAndASourceKeepsItsEnglish) {
    LanguageScene s("tr");
    Text* level = s.label("LevelNameGamePlay", "");
    auto* writer =
        s.engine.create_object("Checkpoint")
            ->add_configured<EveryFrameWriter>([&](EveryFrameWriter& w) { w.label = level; });
    SceneObject* position = s.engine.create_object("PlayerPosition");
    Text* written = position->add<Text>();
    SceneObject* shown_obj = s.engine.create_object("PlayerPositionShown");
    Text* shown = shown_obj->add<Text>();
    shown_obj->add_configured<Say>([&](Say& say) { say.source = written; });
    SceneObject* over_car = s.engine.create_object("RankLabel");
    WorldText* rank = over_car->add<WorldText>();
    over_car->add_configured<Say>([&](Say& say) { say.defaultText = ""; });
    s.engine.frame();
    EXPECT_EQ(level->text, "");  // nothing written yet, and no "Default Text"
    writer->text = "Level : 1";
    for (int f = 0; f < 3; ++f) {
        written->set_text("3/2nd");
        rank->text = "1st";
        s.engine.frame();
        EXPECT_EQ(level->text, "Seviye : 1");
        EXPECT_EQ(written->text, "3/2nd");
        EXPECT_EQ(shown->text, "3/2.");
        EXPECT_EQ(rank->text, "1.");
    }
    writer->text.clear();
    written->set_text("3/1st");
    level->set_text("1,500 $");  // a text of no form: left alone
    s.engine.frame();
    EXPECT_EQ(shown->text, "3/1.");
    EXPECT_EQ(level->text, "1,500 $");
    level->set_text("Level : 2");
    s.engine.frame();
    EXPECT_EQ(level->text, "Seviye : 2");
    s.lang->Setlanguage("en");
    s.engine.frame();
    EXPECT_EQ(level->text, "Level : 2");
    EXPECT_EQ(shown->text, "3/1st");
    EXPECT_EQ(rank->text, "1st");
}

// The race writes its result lines just before it shows their menu: the text written while the
// label was hidden is what shows, in either language, never the label's earlier text.
TEST(Say, ATextWrittenWhileTheLabelWasHiddenIsTheOneShown) {
    for (const char* language : {"en", "tr"}) {
        SCOPED_TRACE(language);
        LanguageScene s(language);
        SceneObject* menu = s.engine.create_object("WinMenu");
        Text* place = s.label("FinalPosition_Finish", "");
        Text* price = s.label("Price", "BUY");
        place->object().transform().set_parent(&menu->transform());
        price->object().transform().set_parent(&menu->transform());
        s.engine.frame();
        menu->set_active(false);
        s.engine.frame();
        place->set_text("Racing Position : 1st");
        price->set_text("25,000 $");
        menu->set_active(true);
        const bool tr = std::string(language) == "tr";
        EXPECT_EQ(place->text, tr ? "Sıralama : 1." : "Racing Position : 1st");
        EXPECT_EQ(price->text, "25,000 $");
        s.engine.frame();
        EXPECT_EQ(place->text, tr ? "Sıralama : 1." : "Racing Position : 1st");
        EXPECT_EQ(price->text, "25,000 $");
    }
}

TEST(LanguageTable, TurkishUpperCaseRowsKeepTheirDottedAndDotlessI) {
    // Upper-casing in code would turn these into I and lose the dots.
    for (const auto& [en, tr] : GameLanguage::table()) {
        const std::string t(tr);
        if (en == "SUSPANSION") {
            EXPECT_EQ(t, "SÜSPANSİYON");
        }
        if (en == "EXIT") {
            EXPECT_EQ(t, "ÇIKIŞ");
        }
    }
    EXPECT_EQ(GameLanguage::table().size(), 53u);
}

}  // namespace

}  // namespace pitlane::settings
