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
    };
    return rows;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Matches `text` against the English form `form`, holes and all; on a match `holes` holds what
// each hole took, in order.
bool match_form(std::string_view form, std::string_view text, std::vector<std::string>& holes) {
    if (form.empty()) return text.empty();
    if (form.size() >= 3 && form[0] == '{' && form[2] == '}') {
        const char kind = form[1];
        const std::string_view rest = form.substr(3);
        // Every length the hole may take, shortest first; the rest of the form decides.
        for (size_t n = 1; n <= text.size(); ++n) {
            const std::string_view part = text.substr(0, n);
            if (kind == 'n') {
                // A number: digits with the separators the game writes ("1,500", "4.2").
                if (part.find_first_not_of("0123456789,.") != std::string_view::npos) break;
                if (!is_digit(part.front()) || !is_digit(part.back())) continue;
            } else if (kind == 'p') {
                if (part.size() < 3 || !is_digit(part.front())) continue;
                const std::string_view digits = part.substr(0, part.size() - 2);
                const std::string_view suffix = part.substr(part.size() - 2);
                if (digits.find_first_not_of("0123456789") != std::string_view::npos) break;
                if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th") continue;
            }
            holes.emplace_back(part);
            if (match_form(rest, text.substr(n), holes)) return true;
            holes.pop_back();
        }
        return false;
    }
    return !text.empty() && text.front() == form.front() &&
           match_form(form.substr(1), text.substr(1), holes);
}

// The Turkish form filled with what the holes took.
std::string fill_form(std::string_view form, const std::vector<std::string>& holes) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        if (i + 2 < form.size() && form[i] == '{' && form[i + 2] == '}' && next < holes.size()) {
            const std::string& part = holes[next++];
            if (form[i + 1] == 'p') {
                out += part.substr(0, part.size() - 2) + ".";
            } else if (form[i + 1] == 't') {
                out += GameLanguage::shown_text("tr", part);
            } else {
                out += part;
            }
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
        holes.clear();
        if (match_form(row.first, text, holes)) return &row;
    }
    return nullptr;
}

}  // namespace

bool GameLanguage::is_key(std::string_view text) {
    for (const auto* rows : {&table(), &own_rows()}) {
        for (const auto& [en, tr] : *rows) {
            if (en == text) return true;
        }
    }
    return false;
}

std::string GameLanguage::language_now(const PrefsStore& prefs) {
    if (const GameLanguage* g = gl.get()) return g->currentLanguage;
    return prefs.get_string(keys::kGameLanguage, "en");
}

bool GameLanguage::is_formed(std::string_view text) {
    std::vector<std::string> holes;
    return find_form(text, holes) != nullptr;
}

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
