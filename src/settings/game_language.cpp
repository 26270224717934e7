#include "settings/game_language.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "settings/say.h"
#include "state/saved_keys.h"

namespace pitlane::settings {

const std::vector<std::pair<std::string_view, std::string_view>>& GameLanguage::table() {
    // The upper-case rows are written out in both languages: upper-casing Turkish in code
    // gets i/İ and ı/I wrong, so no label is ever made that way.
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"English", "English"},
        {"Türkçe", "Türkçe"},
        {"START", "BAŞLA"},
        {"CUSTOMIZE", "ÖZELLEŞTİRME"},
        {"GAME MODE SELECTION", "OYUN MODU SEÇİMİ"},
        {"BUY", "SATIN AL"},
        {"Speed", "Hız"},
        {"Torque", "Tork"},
        {"Brake", "Fren"},
        {"NEON", "LED"},
        {"PAINT", "BOYA"},
        {"TUNING", "AYARLAMA"},
        {"RIMS", "JANT"},
        {"UPGRADE", "YÜKSELTME"},
        {"TORQUE", "TORK"},
        {"BRAKE", "FREN"},
        {"SPEED", "HIZ"},
        {"SUSPANSION", "SÜSPANSİYON"},
        {"CAMBER", "KAMBER"},
        {"OFFSET", "ARALIK"},
        {"FRONT SUSPANSION", "ÖN SÜSPANSİYON"},
        {"BACK SUSPANSION", "ARKA SÜSPANSİYON"},
        {"FRONT CAMBER", "ÖN KAMBER"},
        {"BACK CAMBER", "ARKA KAMBER"},
        {"FRONT  OFFSET", "ÖN OFFSET"},  // two spaces: the key is written so
        {"BACK OFFSET", "ARKA OFFSET"},
        {"GAME LEVEL SELECTION", "OYUN GÖREV SEÇİMİ"},
        {"GAME LOADING...", "OYUN YÜKLENİYOR..."},
        {"Player Name  ...", "Oyuncu Adı  ..."},
        {"RACER", "YARIŞÇI"},
        {"GRAPHIC SETTINGS", "GRAFİK AYARLARI"},
        {"HIGH", "YÜKSEK"},
        {"MEDIUM", "ORTA"},
        {"LOW", "DÜŞÜK"},
        {"CONTROL ASSISTANT", "KONTROL  YARDIMCISI"},
        {"DRIVING CONTROLS", "SÜRÜŞ KONTROLLERİ"},
        {"SCREEN RESOLUTION", "EKRAN ÇÖZÜNÜRLÜĞÜ"},
        {"LANGUAGE", "DİL"},
        {"LANGUAGE SELECTION", "DİL SEÇİMİ"},
        {"CONTINUE", "DEVAM ET"},
        {"SETTINGS", "AYARLAR"},
        {"EXIT", "ÇIKIŞ"},
        {"RESTART", "TEKRAR"},
        {"GAME PAUSED", "OYUN DURDURULDU"},
        {"RETRY", "TEKRAR OYNA"},
        {"MAIN MENU", "ANA MENÜ"},
        {"TIME :", "ZAMAN :"},
        {"POSITION :", "KONUM :"},
        {"REWARD :", "ÖDÜL :"},
        {"NEXT", "İLERİ"},
        {"ADS Loading..", "ADS Yükleniyor"},
        {"One minute! A short ad will be displayed.",
         "Bir dakika! Kısa bir reklam görüntülenecektir."},
        {"Ad display keeps our app free.", "Reklam gösterimi, uygulamamızı ücretsiz tutar."},
    };
    return rows;
}

const std::vector<std::pair<std::string_view, std::string_view>>& GameLanguage::own_rows() {
    // The game's own fixed texts beside the table above: the screens, panels and notices that
    // the table has no row for. Written out in both languages for the same reason.
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"NOT ENOUGH MONEY", "YETERLİ PARA YOK"},
        {"NO ADVERT AVAILABLE", "ŞU AN REKLAM YOK"},
        {"ENTER A NICKNAME FIRST", "ÖNCE BİR TAKMA AD GİRİN"},
        {"ENTER YOUR NICKNAME", "TAKMA ADINIZI GİRİN"},
        {"Nickname", "Takma ad"},
        {"OK", "TAMAM"},
        {"Balance", "Bakiye"},
        {"ACCELERATION", "HIZLANMA"},
        {"HANDLING", "YOL TUTUŞ"},
        {"Completed", "Tamamlandı"},
        {"CLOSE", "KAPAT"},
        {"LOCK", "KİLİT"},
        {"Prize", "Ödül"},
        {"Time left", "Kalan süre"},
        {"FINISHED", "BİTTİ"},
        {"RACE LOST", "KAYBETTİN"},
        {"GAME OVER", "OYUN BİTTİ"},
        {"Out of fuel, or into the lake.", "Yakıt bitti ya da göle düştün."},
        {"GARAGE", "GARAJ"},
        {"BACK", "GERİ"},
        {"SELECT", "SEÇ"},
        {"RACE", "YARIŞ"},
        {"QUIT", "ÇIK"},
        {"MINI-GAME", "MİNİ OYUN"},
        {"FREE DRIVE", "SERBEST SÜRÜŞ"},
        {"SELECT LEVEL", "SEVİYE SEÇ"},
        {"UPGRADES", "YÜKSELTMELER"},
        {"WHEEL TUNING", "TEKERLEK AYARI"},
        {"RESET", "SIFIRLA"},
        {"FRAME TIME", "KARE SÜRESİ"},
        {"FUEL", "YAKIT"},
        {"GAS", "GAZ"},
        {"RADIO", "RADYO"},
        {"CAMERA", "KAMERA"},
        {"SPOILER", "SPOYLER"},
        {"WATCH REPLAY", "TEKRARI İZLE"},
        {"RACE THE GHOST", "HAYALETLE YARIŞ"},
        {"Ghost", "Hayalet"},
        {"GHOST CAR", "HAYALET ARABA"},
        {"REPLAY", "TEKRAR"},
        {"PAUSED", "DURAKLATILDI"},
        {"CHASE CAMERA", "TAKİP KAMERASI"},
        {"TV", "TV"},
        {"frame", "kare"},
        {"NO REPLAY", "TEKRAR YOK"},
        {"C camera  Space pause  Up/Down speed  Left/Right frame  R restart",
         "C kamera  Boşluk duraklat  Yukarı/Aşağı hız  Sol/Sağ kare  R baştan"},
        {"Back on the road", "Yola geri döndün"},
        {"WRONG WAY", "TERS YÖN"},
        {"FILL TANK (AD)", "DEPOYU DOLDUR (REKLAM)"},
        {"SKIP LEVEL (AD)", "SEVİYEYİ ATLA (REKLAM)"},
        {"Sound", "Ses"},
        {"RATE US", "PUAN VER"},
        {"MORE GAMES", "DİĞER OYUNLAR"},
        {"FOLLOW", "TAKİP ET"},
        {"REVIEW", "YORUM YAP"},
        {"Choose a map", "Bir harita seç"},
        {"OPEN MAP", "AÇIK HARİTA"},
        {"DAY AND NIGHT", "GECE VE GÜNDÜZ"},
        {"LAST PLAYED", "SON OYNANAN"},
        {"A ring road through a small town, hills, ramps and a lake, on a small tank of fuel.",
         "Küçük bir kasabadan geçen çevre yolu, tepeler, rampalar ve bir göl; az bir yakıtla."},
        {"Walk, get in a car, drive and fly: a town, an airfield with a runway and jump ramps.",
         "Yürü, arabaya bin, sür ve uç: bir kasaba, pisti ve atlama rampaları olan bir havaalanı."},
        {"A road lit by street lamps through a whole day: the sun sets and the stars come out.",
         "Bütün bir gün sokak lambalarıyla aydınlanan bir yol: güneş batar, yıldızlar çıkar."},
    };
    return rows;
}

bool GameLanguage::is_key(std::string_view text) {
    for (const auto* rows : {&table(), &own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == text) return true;
        }
    }
    return false;
}

std::string GameLanguage::shown_text(std::string_view language, const std::string& text) {
    if (language != "tr") return text;
    for (const auto* rows : {&table(), &own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == text) return std::string(tr);
        }
    }
    return text;
}

void GameLanguage::on_first_frame() {
    gl = this;
    PrefsStore& prefs = engine().prefs();
    if (prefs.has_key(keys::kGameLanguage)) {
        currentLanguage = prefs.get_string(keys::kGameLanguage);
        show_markers();
    } else {
        ResetLanguage();
    }
    log_info("Current language: " + currentLanguage);
    WordDefine();
}

void GameLanguage::Setlanguage(const std::string& langCode) {
    engine().prefs().set_string(keys::kGameLanguage, langCode);
    currentLanguage = langCode;
    show_markers();
    // Every label follows at once, not a frame later.
    for (pitlane::settings::Say* say : engine().find_objects_of_type<pitlane::settings::Say>())
        say->refresh();
}

void GameLanguage::ResetLanguage() {
    Setlanguage("en");
}

std::string GameLanguage::Say(const std::string& text) const {
    if (currentLanguage == "tr") return FindInDict(langID, text);
    return text;
}

std::string GameLanguage::FindInDict(const std::map<std::string, std::string>& selectedLang,
                                     const std::string& text) {
    const auto it = selectedLang.find(text);
    return it != selectedLang.end() ? it->second : "Untranslated";
}

void GameLanguage::WordDefine() {
    std::map<std::string, std::string> words;
    for (const auto& [en, tr] : table()) words.emplace(en, tr);
    langID = std::move(words);
}

void GameLanguage::show_markers() {
    // Any other stored code leaves the markers as they are.
    if (currentLanguage != "en" && currentLanguage != "tr") return;
    const bool tr = currentLanguage == "tr";
    if (selectEN) selectEN->set_active(!tr);
    if (selectTR) selectTR->set_active(tr);
}

}  // namespace pitlane::settings
