#include "platform/radio/radio.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace pitlane::radio {

namespace {
std::atomic<int64_t> g_total_bytes{0};
std::atomic<int> g_forced_internet{-1};  // -1: ask the system
}  // namespace

int64_t RadioPlayer::total_bytes() {
    return g_total_bytes.load(std::memory_order_relaxed);
}

void RadioPlayer::add_total_bytes(int64_t n) {
    g_total_bytes.fetch_add(n, std::memory_order_relaxed);
}

void force_internet_available(bool available, bool reset) {
    g_forced_internet.store(reset ? -1 : (available ? 1 : 0));
}

bool internet_available() {
    const int forced = g_forced_internet.load();
    if (forced >= 0) return forced == 1;
    // /proc/net/route: "Iface Destination Gateway Flags ..." in hex; a default route has
    // destination 00000000 and the up flag (1). IPv6 defaults sit in ipv6_route as an all-zero
    // destination of length 00.
    std::ifstream v4("/proc/net/route");
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream in(line);
        std::string iface, dest, gateway, flags;
        if (!(in >> iface >> dest >> gateway >> flags)) continue;
        if (iface == "lo" || dest != "00000000") continue;
        if (std::stoul(flags, nullptr, 16) & 1u) return true;
    }
    std::ifstream v6("/proc/net/ipv6_route");
    while (std::getline(v6, line)) {
        std::istringstream in(line);
        std::string dest, dest_len;
        if (!(in >> dest >> dest_len)) continue;
        std::string word, iface;
        while (in >> word) iface = word;
        if (dest == std::string(32, '0') && dest_len == "00" && iface != "lo") return true;
    }
    return false;
}

void SimpleRadio::on_first_frame() {
    if (player && play_on_start) player->play();
}

void SimpleRadio::on_frame() {
    if (!player) return;
    player->update();
    // The player's stream plays through an audio source on this object.
    auto clip = player->audio_clip();
    if (clip == playing_clip_) return;
    playing_clip_ = clip;
    AudioSource* source = object().get<AudioSource>();
    if (!source) {
        source =
            object().add_configured<AudioSource>([](AudioSource& s) { s.play_on_awake = false; });
    }
    source->stop();
    source->clip = clip;
    if (clip) source->play();
}

void SimpleRadio::on_destroy() {
    if (player) {
        player->stop();
        player->update();  // the end event reaches whoever still listens
    }
}

}  // namespace pitlane::radio
