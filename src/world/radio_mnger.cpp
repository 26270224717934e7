/*
 * Ties the radio player's events to the texts of the screen. The first frame subscribes to the
 * player, blanks the texts and remembers which station they describe. From then on the event
 * handlers write the texts as events arrive, while the frame update notices a change of station
 * and refreshes the data total, the network marker and the no-answer message about once a second.
 * Handlers that check the station drop events from one that is no longer selected. The
 * subscriptions capture this component, so they have to be undone when it is destroyed.
 */
#include "world/radio_mnger.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/links/screen_sleep.h"
#include "platform/radio/internet_probe.h"
#include "world/radio_formats.h"

namespace pitlane::world {

namespace {
// A text that is not set is skipped, so callers need no check of their own.
void show(const Ref<Text>& t, std::string text) {
    if (Text* x = t.get()) x->text = std::move(text);
}
constexpr const char* kNoAnswer = "No answer from the station";
}  // namespace

// Both url and name must match, so two entries with the same stream but different names count as
// different stations. Without a player nothing can be compared and the event is let through.
bool RadioMnger::is_current(const radio::RadioStation& station) const {
    const radio::RadioPlayer* p = player();
    return !p || (p->station().url == station.url && p->station().name == station.name);
}

radio::RadioPlayer* RadioMnger::player() const {
    radio::SimpleRadio* p = Player.get();
    return p ? p->player.get() : nullptr;
}

void RadioMnger::on_first_frame() {
    if (radio::SimpleRadio* p = Player.get(); p && p->player) {
        // Shared ownership keeps this player alive until on_destroy, so the ids are handed back to
        // the same player that issued them, even if Player refers to another by then.
        subscribed_ = p->player;
        radio::RadioPlayer& r = *subscribed_;
        using S = const radio::RadioStation&;
        using R = const radio::RadioRecord&;
        ids_[0] = r.OnPlaybackStart.subscribe([this](S s) { OnPlaybackStart(s); });
        ids_[1] = r.OnPlaybackEnd.subscribe([this](S s) { OnPlaybackEnd(s); });
        ids_[2] = r.OnAudioPlayTime.subscribe([this](S s, float t) { OnAudioPlayTime(s, t); });
        ids_[3] = r.OnErrorInfo.subscribe([this](S s, const std::string& e) { OnErrorInfo(s, e); });
        ids_[4] = r.OnRecordChange.subscribe([this](S s, R rec) { OnRecordChange(s, rec); });
        ids_[5] = r.OnNextRecordDelay.subscribe(
            [this](S s, R rec, float t) { OnNextRecordDelay(s, rec, t); });
    }
    if (!player()) {
        log_error("'Player' is null!");
        show(ErrorText, "'Player' is null!");
    } else {
        show(ErrorText, "");
    }
    // The handler ignores its argument, so an empty station will do. It leaves ErrorText alone,
    // and the message set just above survives.
    OnPlaybackEnd({});
    // Without this the first on_frame would see a new station and wipe an error that had already
    // arrived.
    if (radio::RadioPlayer* p = player()) shown_station_ = p->station();
    links::set_sleep_timeout(NeverSleep ? links::SleepTimeout::NeverSleep
                                        : links::SleepTimeout::SystemSetting);
    show(DownloadSize, "");
}

void RadioMnger::on_frame() {
    radio::RadioPlayer* p = player();
    // Another station (NEXT, N): nothing the last one said stays on the screen.
    if (p &&
        !(p->station().url == shown_station_.url && p->station().name == shown_station_.name)) {
        shown_station_ = p->station();
        show(ErrorText, "");
        OnPlaybackEnd(shown_station_);
    }
    // The count starts at 1, so the first frame with any elapsed time refreshes at once instead of
    // a second later.
    delayCount += engine().time().delta_time;
    if (delayCount > 1) {
        delayCount = 0;
        const bool on_air = p && p->on_air();
        show(DownloadSize,
             on_air ? "Total data " + radio_text::bytes(radio::RadioPlayer::total_bytes()) : "");
        // NO INTERNET is the network's; a station that does not answer says so on the error line.
        const bool network = radio::internet_available();
        InternetNotAvailable->set_active(!network);
        Text* error = ErrorText.get();
        // The message needs a definite failed probe: an empty optional is not equal to false, so
        // no result means no message. An error already on the line is kept.
        if (network && p && p->is_on() && !on_air && error && error->text.empty() &&
            radio::probed_internet() == std::optional<bool>(false)) {
            error->text = kNoAnswer;
        }
    }
}

void RadioMnger::on_destroy() {
    if (!subscribed_) return;
    radio::RadioPlayer& r = *subscribed_;
    r.OnPlaybackStart.unsubscribe(ids_[0]);
    r.OnPlaybackEnd.unsubscribe(ids_[1]);
    r.OnAudioPlayTime.unsubscribe(ids_[2]);
    r.OnErrorInfo.unsubscribe(ids_[3]);
    r.OnRecordChange.unsubscribe(ids_[4]);
    r.OnNextRecordDelay.unsubscribe(ids_[5]);
    subscribed_.reset();
}

void RadioMnger::OnPlaybackStart(const radio::RadioStation&) {
    show(ErrorText, "");
}

// Nothing plays: no play time and no amounts (not "0:00" and "0 B").
void RadioMnger::OnPlaybackEnd(const radio::RadioStation&) {
    show(ElapsedStationTime, "");
    show(DownloadSizeStation, "");
    show(DownloadSize, "");
    show(RecordTitle, "");
    show(RecordArtist, "");
    show(NextRecordDelay, "");
    playtime = 0;
}

void RadioMnger::OnAudioPlayTime(const radio::RadioStation& station, float seconds) {
    // Events within the same whole second are dropped: after 12.2 has been shown, 12.9 also gives
    // 12 and changes nothing. The argument only paces the refresh; the amounts shown come from the
    // player.
    const int n = static_cast<int>(seconds);
    if (n == playtime || !is_current(station)) return;
    if (radio::RadioPlayer* p = player()) {
        show(DownloadSizeStation, "Station data " + radio_text::bytes(p->station_bytes()));
        show(ElapsedStationTime, "Play time " + radio_text::duration(p->station_play_time()));
    }
    playtime = n;
}

void RadioMnger::OnErrorInfo(const radio::RadioStation& station, const std::string& info) {
    if (is_current(station)) show(ErrorText, info);
}

void RadioMnger::OnRecordChange(const radio::RadioStation& station,
                                const radio::RadioRecord& record) {
    if (!is_current(station)) return;
    // Title and artist are taken together: if either has no usable text, both are dropped and the
    // previous record stays on the screen.
    const auto title = radio_text::record_text(record.title, kTitleChars);
    const auto artist = radio_text::record_text(record.artist, kArtistChars);
    if (!title || !artist) {
        log_info("Radio: a title that is not text was left out (" + station.name + ")");
        return;
    }
    currentRecord = radio::RadioRecord{*title, *artist};
    show(RecordTitle, *title);
    show(RecordArtist, *artist);
    // The countdown belonged to the record before this one.
    show(NextRecordDelay, "");
}

void RadioMnger::OnNextRecordDelay(const radio::RadioStation&, const radio::RadioRecord&,
                                   float seconds) {
    show(NextRecordDelay, radio_text::delay(seconds));
}

}  // namespace pitlane::world
