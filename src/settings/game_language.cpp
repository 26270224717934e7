#include "settings/game_language.h"

#include <optional>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/text.h"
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
        {"DRIVER YARD", "SÜRÜCÜ ALANI"},
        // The open map's controls help and read-outs. Key names (WASD, ALT, TAB, ESC, H, C, B)
        // are the letters on the keys, the same in both languages.
        {"LEFT CLICK  walk there", "SOL TIK  oraya yürü"},
        {"RIGHT CLICK ON A CAR  get in   /   RIGHT CLICK  get out",
         "ARABAYA SAĞ TIK  bin   /   SAĞ TIK  in"},
        {"ARROWS OR WASD  drive   B  handbrake   SPACE  flip",
         "OKLAR YA DA WASD  sür   B  el freni   BOŞLUK  düzelt"},
        {"IN THE AIR  mouse rolls and pitches, DOWN air brakes",
         "HAVADA  fare yatırır ve burnu oynatır, AŞAĞI hava freni"},
        {"C  camera (ALT + mouse orbits)   TAB  walker   ESC  pause",
         "C  kamera (ALT + fare döndürür)   TAB  yürüyen   ESC  duraklat"},
        {"H  show or hide this help", "H  bu yardımı göster ya da gizle"},
        {"standing", "duruyor"},
        {"walking", "yürüyor"},
        {"to car", "arabaya gidiyor"},
        {"seated", "oturuyor"},
        {"driving", "sürüyor"},
        {"flying", "uçuyor"},
        {"walker", "yürüyen"},
        {"{0} mph", "{0} mil/sa"},
        {"ALT {0} m", "İRTİFA {0} m"},
        // The time-of-day panel: the day and the part of the day.
        {"DAY", "GÜN"},
        {"MIDNIGHT", "GECE YARISI"},
        {"MORNING", "SABAH"},
        {"MID NOON", "ÖĞLE"},
        {"EVENING", "AKŞAM"},
        {"NIGHT", "GECE"},
        // The mini-game: its menu, pages, mode choice, run, panels and tutorials.
        {"SIDE SWITCH", "TARAF DEĞİŞTİR"},
        {"a neon tunnel run from the pit lane", "pit yolundan bir neon tünel koşusu"},
        {"PLAY", "OYNA"},
        {"< GARAGE", "< GARAJ"},
        {"OPTIONS", "AYARLAR"},
        {"CREDITS", "YAPIMCILAR"},
        {"INFO", "BİLGİ"},
        {"CHOOSE A MODE", "BİR MOD SEÇ"},
        {"PICK UP", "TOPLA"},
        {"PROGRESSIVE", "İLERLEMELİ"},
        {"score by grabbing the gold cubes", "altın küpleri toplayarak puan al"},
        {"score by surviving, six digits", "hayatta kalarak puan al, altı hane"},
        {"PICK A MODE FIRST", "ÖNCE BİR MOD SEÇ"},
        {"QUALITY", "KALİTE"},
        {"SOUND", "SES"},
        {"VOLUME", "SES DÜZEYİ"},
        {"GOOD", "İYİ"},
        {"ENABLE", "AÇIK"},
        {"DISABLE", "KAPALI"},
        {"LEAVE?", "ÇIKILSIN MI?"},
        {"BACK TO THE GARAGE", "GARAJA DÖN"},
        {"QUIT THE GAME", "OYUNDAN ÇIK"},
        {"HOW TO PLAY", "NASIL OYNANIR"},
        {"Side Switch\nmade for Pitlane\n\nneon, music and sound made by the game itself",
         "Taraf Değiştir\nPitlane için yapıldı\n\nneon, müzik ve sesleri oyunun kendisi yapar"},
        {"Run on the four faces of the tunnel.", "Tünelin dört yüzünde koş."},
        {"Left / right third: slide. Middle: flip to the opposite face.",
         "Sol / sağ üçte bir: kay. Orta: karşı yüze geç."},
        {"Push into a corner to climb the next face.", "Bir köşeye doğru it, sonraki yüze tırman."},
        {"Keys: arrows, up or space; ESC pauses.",
         "Tuşlar: oklar, yukarı ya da boşluk; ESC duraklatır."},
        {"BEST", "EN İYİ"},
        {"pick-up", "toplama"},
        {"progressive", "ilerlemeli"},
        {"LOADING", "YÜKLENİYOR"},
        {"Dodge the bars, grab the gold, switch faces",
         "Engellerden kaç, altını topla, yüz değiştir"},
        {"MENU", "MENÜ"},
        {"LEVEL", "SEVİYE"},
        {"LEVEL {0}", "SEVİYE {0}"},
        {"WARM UP", "ISINMA"},
        {"FASTER", "DAHA HIZLI"},
        {"NEON RUSH", "NEON HÜCUMU"},
        {"NO WAY BACK", "DÖNÜŞ YOK"},
        {"NEW BEST!", "REKOR!"},
        {"NEW BEST SCORE!", "YENİ EN İYİ SKOR!"},
        {"PLAY AGAIN", "TEKRAR OYNA"},
        {"SHARE", "PAYLAŞ"},
        {"PAUSED", "DURAKLATILDI"},
        {"RESUME", "DEVAM"},
        {"SCORE", "SKOR"},
        {"LAST SCORE", "SON SKOR"},
        {"BEST SCORE", "EN İYİ SKOR"},
        {"COMBO x{0}", "KOMBO x{0}"},
        {"BEHIND", "ARKA"},
        {"LEFT / RIGHT THIRD: SLIDE     MIDDLE: FLIP", "SOL / SAĞ ÜÇTE BİR: KAY     ORTA: ÇEVİR"},
        {"keys: LEFT / RIGHT arrows, UP or SPACE; ESC pauses",
         "tuşlar: SOL / SAĞ oklar, YUKARI ya da BOŞLUK; ESC duraklatır"},
        {"HOLD A SIDE THIRD TO SLIDE INTO A CORNER", "KÖŞEYE KAYMAK İÇİN BİR YANA BASILI TUT"},
        {"TAP THE MIDDLE TO FLIP TO THE OPPOSITE FACE", "KARŞI YÜZE GEÇMEK İÇİN ORTAYA DOKUN"},
        {"GRAB THE GOLD CUBES TO SCORE", "PUAN İÇİN ALTIN KÜPLERİ TOPLA"},
        {"PRESS SELECT ON PLAY TO START", "BAŞLAMAK İÇİN OYNA'DA SEÇ'E BAS"},
        {"CHOOSE A MODE, THEN PLAY", "BİR MOD SEÇ, SONRA OYNA"},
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

namespace {

using Rows = std::vector<std::pair<std::string_view, std::string_view>>;

// What stands for "{0}" in a composed text: a number as the game writes it.
bool number_like(std::string_view s) {
    if (s.empty()) return false;
    bool digit = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '-' && c != '+' && c != ',' && c != '.' && c != ':' && c != '/') {
            return false;
        }
    }
    return digit;
}

// The Turkish of one plain line, if a row fits it.
std::optional<std::string> turkish_line(std::string_view plain) {
    for (const Rows* rows : {&GameLanguage::table(), &GameLanguage::own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == plain) return std::string(tr);
            const size_t at = en.find("{0}");
            if (at == std::string_view::npos) continue;
            const std::string_view head = en.substr(0, at), tail = en.substr(at + 3);
            if (plain.size() <= head.size() + tail.size() || plain.substr(0, head.size()) != head ||
                plain.substr(plain.size() - tail.size()) != tail) {
                continue;
            }
            const std::string_view number =
                plain.substr(head.size(), plain.size() - head.size() - tail.size());
            if (!number_like(number)) continue;
            std::string out(tr);
            if (const size_t slot = out.find("{0}"); slot != std::string::npos) {
                out.replace(slot, 3, number);
            }
            return out;
        }
    }
    return std::nullopt;
}

// One line of markup in Turkish: the plain words swapped inside their tags where they stand
// together, else the whole line (its tags lost rather than a word left English).
std::optional<std::string> turkish_markup_line(const std::string& line) {
    const std::string plain = strip_rich_text(line);
    const std::optional<std::string> tr = turkish_line(plain);
    if (!tr) return std::nullopt;
    std::string out = line;
    if (const size_t at = out.find(plain); at != std::string::npos && !plain.empty()) {
        out.replace(at, plain.size(), *tr);
        return out;
    }
    return tr;
}

}  // namespace

std::string GameLanguage::shown_lines(std::string_view language, const std::string& text) {
    if (language != "tr") return text;
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t end = text.find('\n', from);
        const std::string line =
            text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        out += turkish_markup_line(line).value_or(line);
        if (end == std::string::npos) break;
        out += '\n';
        from = end + 1;
    }
    return out;
}

bool GameLanguage::has_keyed_line(const std::string& text) {
    size_t from = 0;
    while (true) {
        const size_t end = text.find('\n', from);
        const std::string line =
            text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (turkish_line(strip_rich_text(line))) return true;
        if (end == std::string::npos) return false;
        from = end + 1;
    }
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
