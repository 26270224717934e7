/*
 * Turns the game's English display texts into Turkish and keeps the chosen language. Lookups start
 * from the English text, so English needs no rows of its own and passes through unchanged.
 * shown_text() takes a text as a whole, first by exact key and then by patterns with holes;
 * shown_lines() goes line by line, looks past rich-text tags and fills "{0}" rows. The component
 * reads the saved choice on its first frame, or stores "en" if there is none, and publishes itself
 * through gl. A change of language stores the code, moves the settings markers and refreshes the
 * labels.
 */
#include "settings/game_language.h"

#include <optional>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/text.h"
#include "settings/say.h"
#include "state/saved_keys.h"

namespace pitlane::settings {

// The list is built on the first call and lives until the program ends, so references to it and
// the views of its literals stay valid. Lookups compare bytes: "Speed" and "SPEED" need a row
// each, and a key whose spelling or spacing is changed here no longer matches the text that
// callers pass. These rows alone feed langID through WordDefine().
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

// A row may hold one "{0}" for a number, which only shown_lines() and has_keyed_line() match
// against real numbers; shown_text() compares such a row literally, so "LEVEL {0}" gives "SEVİYE
// {0}" with the hole still open. Both sides of such a row need the "{0}", or the number is dropped
// from the Turkish line.
const std::vector<std::pair<std::string_view, std::string_view>>& GameLanguage::own_rows() {
    // The game's own fixed texts beside the table above: the screens, panels and notices that
    // the table has no row for. Written out in both languages for the same reason.
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"NOT ENOUGH MONEY", "YETERLİ PARA YOK"},
        {"LOCKED", "KİLİTLİ"},  // a level not yet open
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
        // The radio screen: its state, its marker, its controls and what a station may answer.
        {"ON AIR", "YAYINDA"},
        {"TUNING IN", "AYARLANIYOR"},
        {"NO SIGNAL", "SİNYAL YOK"},
        {"OFF", "KAPALI"},
        {"NO INTERNET", "İNTERNET YOK"},
        {"STOP", "DURDUR"},
        {"No answer from the station", "İstasyon yanıt vermiyor"},
        {"The stream stopped", "Yayın durdu"},
        {"Stream ended", "Yayın bitti"},
        {"The station's headers are too large", "İstasyonun başlıkları çok büyük"},
        {"The station sends nothing that plays", "İstasyondan çalınacak bir ses gelmiyor"},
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
        {"GO!", "BAŞLA!"},
        {"WRONG WAY", "TERS YÖN"},
        {"FILL TANK (AD)", "DEPOYU DOLDUR (REKLAM)"},
        {"SKIP LEVEL (AD)", "SEVİYEYİ ATLA (REKLAM)"},
        {"Sound", "Ses"},
        {"RATE US", "PUAN VER"},
        {"MORE GAMES", "DİĞER OYUNLAR"},
        {"FOLLOW", "TAKİP ET"},
        {"REVIEW", "YORUM YAP"},
        {"CREDITS", "YAPIMCILAR"},
        {"Every other shape, picture and sound is made by the game's code.",
         "Diğer her şekil, resim ve ses oyunun kendi koduyla yapılır."},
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
        // The advert card and the house adverts on it; the car and game names stay names.
        {"Ad", "Reklam"},
        {"the next level", "sonraki seviye"},
        {"a full tank", "dolu bir depo"},
        {"Race, tune and drive free.", "Yarış, ayarla, özgürce sür."},
        {"Our fastest car waits in the garage.", "En hızlı arabamız garajda seni bekliyor."},
        {"Hills, a town and a lake. Mind the fuel.",
         "Tepeler, bir kasaba ve bir göl. Yakıta dikkat."},
        {"TWELVE TRACKS", "ON İKİ PİST"},
        {"Win a race, unlock the next one.", "Bir yarış kazan, sıradakinin kilidini aç."},
        {"Dodge the blocks in the tunnel: the arcade game.",
         "Tüneldeki bloklardan kaç: atari oyunumuz."},
        {"NEON AND RIMS", "LED VE JANT"},
        {"Make your car your own.", "Arabanı kendine göre yap."},
        // The store's review dialog and the privacy form.
        {"Enjoying Pitlane?", "Pitlane'i beğendin mi?"},
        {"Tap a star to rate the game.", "Oyuna puan vermek için bir yıldıza dokun."},
        {"Not now", "Şimdi değil"},
        {"Your privacy", "Gizliliğin"},
        {"Pitlane can show advertising chosen for you. May we use your data for it?",
         "Pitlane sana göre seçilmiş reklamlar gösterebilir. Bunun için verilerini kullanabilir "
         "miyiz?"},
        {"Accept", "Kabul et"},
        {"Decline", "Reddet"},
    };
    return rows;
}

// Rows are tried from the top and the first match wins, so a broad form belongs below a narrower
// one. The kind of hole on the Turkish side decides how it is filled, which is why "{n}/{p}" is
// not idle though both sides look alike: "3/1st" becomes "3/1.". A {t} needs some fixed text
// beside it: fill_form() looks the hole's text up again, and a row of "{t}" alone would match its
// own content without end.
const std::vector<std::pair<std::string_view, std::string_view>>& GameLanguage::formed_rows() {
    // A Turkish place is written with a full stop after the number ("1." reads "birinci").
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"Level : {n}", "Seviye : {n}"},
        {"Lap {n}/{n}", "Tur {n}/{n}"},
        {"{n}/{p}", "{n}/{p}"},  // the player's position among the cars, "3/1st"
        {"{p}", "{p}"},          // a place, "2nd"
        {"Racing Position : {p}", "Sıralama : {p}"},
        {"Race Position : {p}", "Sıralama : {p}"},
        {"{n} km/h", "{n} km/sa"},
        {"<< {t}", "<< {t}"},  // the wrong-way notice, its arrow the way to turn
        {"{t} >>", "{t} >>"},
        {"FUEL {n} L", "YAKIT {n} L"},
        {"Reward in {n} s", "Ödül {n} sn sonra"},
        {"Reward earned: {t}", "Ödül kazanıldı: {t}"},
        {"Total data {t}", "Toplam veri {t}"},
        {"Station data {t}", "İstasyon verisi {t}"},
        {"Play time {t}", "Çalma süresi {t}"},
    };
    return rows;
}

namespace {

// Compares with ASCII digits directly, so the bytes of UTF-8 letters, which may be negative as
// char, are simply not digits; std::isdigit is not defined for negative values other than EOF.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Matches `text` against the English form `form`, holes and all; on a match `holes` holds what
// each hole took, in order.
bool match_form(std::string_view form, std::string_view text, std::vector<std::string>& holes) {
    // The form is used up: this is a match only if the text is used up too, so "Level : 3 x" does
    // not pass as "Level : {n}".
    if (form.empty()) return text.empty();
    // A hole is three characters, a brace, one letter for its kind and a brace. The loop below
    // starts at length 1, so a hole never matches nothing: "Level : " without a number fails.
    if (form.size() >= 3 && form[0] == '{' && form[2] == '}') {
        // The kinds 'n' and 'p' are checked below; with another letter, such as 't', the hole
        // takes whatever text lets the rest of the form match.
        const char kind = form[1];
        const std::string_view rest = form.substr(3);
        // Every length the hole may take, shortest first; the rest of the form decides.
        for (size_t n = 1; n <= text.size(); ++n) {
            const std::string_view part = text.substr(0, n);
            if (kind == 'n') {
                // A number: digits with the separators the game writes ("1,500", "4.2").
                if (part.find_first_not_of("0123456789,.") != std::string_view::npos) break;
                // A wrong first or last character only skips this length, because a longer part
                // may still be good: "4." is refused, then "4.2" is accepted. A character outside
                // the set ends the search above, since each longer part would contain it as well.
                if (!is_digit(part.front()) || !is_digit(part.back())) continue;
            } else if (kind == 'p') {
                // The shortest place is one digit and two letters, as in "1st". The size check
                // also keeps the subtraction of 2 below from wrapping round.
                if (part.size() < 3 || !is_digit(part.front())) continue;
                const std::string_view digits = part.substr(0, part.size() - 2);
                const std::string_view suffix = part.substr(part.size() - 2);
                // Once a letter stands among the digits, longer parts keep it there, so the search
                // can stop: for "1st x", length 4 already gives "1s" as the digits.
                if (digits.find_first_not_of("0123456789") != std::string_view::npos) break;
                // A wrong suffix may only mean the part is still too short. "12th" is first cut to
                // "12t", which splits into "1" and "2t" and is skipped; at length 4 it splits into
                // "12" and "th" and fits.
                if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th") continue;
            }
            // The part is recorded before the rest is tried, so the holes end up in the order of
            // the form. It is taken back if the rest fails, which leaves the list as it was for
            // the next length.
            holes.emplace_back(part);
            if (match_form(rest, text.substr(n), holes)) return true;
            holes.pop_back();
        }
        return false;
    }
    // Outside a hole the form and the text must agree byte for byte, one byte per call, so the
    // recursion goes no deeper than the form is long. Letters of several bytes need no special
    // care here.
    return !text.empty() && text.front() == form.front() &&
           match_form(form.substr(1), text.substr(1), holes);
}

// The Turkish form filled with what the holes took.
std::string fill_form(std::string_view form, const std::vector<std::string>& holes) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        // A hole is replaced only while a recorded part is left; a surplus hole in the Turkish
        // form would be copied out as plain characters instead of reading past the end of the
        // list.
        if (i + 2 < form.size() && form[i] == '{' && form[i + 2] == '}' && next < holes.size()) {
            const std::string& part = holes[next++];
            if (form[i + 1] == 'p') {
                // Cuts the two-letter English suffix and sets the Turkish full stop, so "12th"
                // becomes "12.". The part is at least three characters long when a {p} hole on the
                // English side took it.
                out += part.substr(0, part.size() - 2) + ".";
            } else if (form[i + 1] == 't') {
                // The text in the hole goes through the whole lookup again: "<< WRONG WAY" gives
                // the part "WRONG WAY" and comes out as "<< TERS YÖN". A part with no row stays as
                // it is. This ends because a {t} form has fixed text too, so the part is shorter
                // than the text it came from.
                out += GameLanguage::shown_text("tr", part);
            } else {
                out += part;
            }
            // Together with the loop's own step this passes over the three characters of the hole.
            i += 2;
        } else {
            out += form[i];
        }
    }
    return out;
}

// The form `text` matches, with its holes; null when none does.
const std::pair<std::string_view, std::string_view>* find_form(std::string_view text,
                                                               std::vector<std::string>& holes) {
    for (const auto& row : GameLanguage::formed_rows()) {
        // Each form starts with an empty list, so the holes handed back belong to the matching row
        // alone. The returned pointer stays valid because the rows are static.
        holes.clear();
        if (match_form(row.first, text, holes)) return &row;
    }
    return nullptr;
}

}  // namespace

// Answers for exact keys of the two plain lists only. A composed text such as "Level : 3" is not a
// key; is_formed() is the test for those.
bool GameLanguage::is_key(std::string_view text) {
    for (const auto* rows : {&table(), &own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == text) return true;
        }
    }
    return false;
}

// Asks the running component first, so a choice made in this session counts at once. Before a
// language component has started, the saved code is used, and "en" if nothing was saved.
std::string GameLanguage::language_now(const PrefsStore& prefs) {
    if (const GameLanguage* g = gl.get()) return g->currentLanguage;
    return prefs.get_string(keys::kGameLanguage, "en");
}

// The holes are needed for matching but thrown away here; only the fact of a match is reported.
bool GameLanguage::is_formed(std::string_view text) {
    std::vector<std::string> holes;
    return find_form(text, holes) != nullptr;
}

// Exact rows come before forms, and table() before own_rows(), so a fixed text can be given its
// own wording even if a form would fit it too. Every code other than "tr" gets the English text
// back, and so does a text without a row, so a forgotten row shows English rather than an error
// word.
std::string GameLanguage::shown_text(std::string_view language, const std::string& text) {
    if (language != "tr") return text;
    for (const auto* rows : {&table(), &own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == text) return std::string(tr);
        }
    }
    std::vector<std::string> holes;
    if (const auto* form = find_form(text, holes)) return fill_form(form->second, holes);
    return text;
}

namespace {

using Rows = std::vector<std::pair<std::string_view, std::string_view>>;

// What stands for "{0}" in a composed text: a number as the game writes it.
bool number_like(std::string_view s) {
    // Accepts digits mixed with signs and separators, such as "-5", "1,500" or "2:30", and asks
    // for at least one digit, so "--" or an empty string is refused. Without this check "LEVEL UP"
    // would fit the row "LEVEL {0}".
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
    // Tries each row as an exact key, then, if it has a "{0}", as fixed text around a number. The
    // forms of formed_rows() are not consulted here, so "Lap 2/3" yields nothing on this path.
    for (const Rows* rows : {&GameLanguage::table(), &GameLanguage::own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == plain) return std::string(tr);
            const size_t at = en.find("{0}");
            if (at == std::string_view::npos) continue;
            const std::string_view head = en.substr(0, at), tail = en.substr(at + 3);
            // The plain text must be longer than head and tail together, which leaves at least one
            // character for the number and keeps the cuts below within bounds. For "ALT 120 m" the
            // head "ALT " and the tail " m" take 6 of 9 characters, and "120" remains.
            if (plain.size() <= head.size() + tail.size() || plain.substr(0, head.size()) != head ||
                plain.substr(plain.size() - tail.size()) != tail) {
                continue;
            }
            const std::string_view number =
                plain.substr(head.size(), plain.size() - head.size() - tail.size());
            if (!number_like(number)) continue;
            std::string out(tr);
            // The number is carried over as written, wherever the Turkish puts its hole: "45 mph"
            // becomes "45 mil/sa".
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
    // The lookup needs the words without tags, since the keys are plain text. "<b>LEVEL 3</b>" is
    // looked up as "LEVEL 3" and put back as "<b>SEVİYE 3</b>". In "LEVEL <b>3</b>" the tags split
    // the words, the plain text is not found in the line, and the result is "SEVİYE 3" without
    // tags.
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

// Each line is looked up alone, so one known line is translated even when its neighbours have no
// row. A key that itself contains line breaks can therefore not match here; shown_text() finds it
// as a whole text.
std::string GameLanguage::shown_lines(std::string_view language, const std::string& text) {
    if (language != "tr") return text;
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t end = text.find('\n', from);
        const std::string line =
            text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // A line without a Turkish row goes out untouched, tags included.
        out += turkish_markup_line(line).value_or(line);
        if (end == std::string::npos) break;
        out += '\n';
        // After a closing line break this equals the text's length, which substr() allows: the
        // last line is then empty and the break is kept.
        from = end + 1;
    }
    return out;
}

// Tells whether shown_lines() would find Turkish for at least one line, whatever the current
// language is. It splits and strips the text the same way, so a change to one of the two belongs
// in the other as well.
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

// gl is set first because ResetLanguage() refreshes the labels, and language_now() should already
// find this component by then. A saved code is taken over without being written again; with none
// saved, "en" is stored, so the key exists from the first run on. langID is filled last, and until
// then Say() finds no Turkish word.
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

// The code is stored and set before the labels refresh, so a lookup made during the refresh
// through language_now() sees the new language. Codes are not checked: one other than "en" or "tr"
// is saved, leaves the markers alone and shows English texts. The label class is written with its
// full name because the method Say() hides it inside this class.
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

// In Turkish this knows only the rows of table(): "LOCKED", which stands in own_rows(), comes back
// as "Untranslated". shown_text() covers all the lists and falls back to English.
std::string GameLanguage::Say(const std::string& text) const {
    if (currentLanguage == "tr") return FindInDict(langID, text);
    return text;
}

std::string GameLanguage::FindInDict(const std::map<std::string, std::string>& selectedLang,
                                     const std::string& text) {
    const auto it = selectedLang.find(text);
    return it != selectedLang.end() ? it->second : "Untranslated";
}

// Builds the new map aside and then replaces langID whole, so a repeated call leaves no old words
// behind. emplace() keeps the first entry, so if a key were listed twice, the upper row would
// count, as it does in shown_text().
void GameLanguage::WordDefine() {
    std::map<std::string, std::string> words;
    for (const auto& [en, tr] : table()) words.emplace(en, tr);
    langID = std::move(words);
}

void GameLanguage::show_markers() {
    // Any other stored code leaves the markers as they are.
    if (currentLanguage != "en" && currentLanguage != "tr") return;
    // One flag drives both markers, so they cannot both be on when both are wired. A marker the
    // scene did not set is skipped and the other still follows.
    const bool tr = currentLanguage == "tr";
    if (selectEN) selectEN->set_active(!tr);
    if (selectTR) selectTR->set_active(tr);
}

}  // namespace pitlane::settings
