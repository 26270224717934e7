#include "world/radio_mnger.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/links/screen_sleep.h"
#include "world/radio_formats.h"

namespace pitlane::world {

namespace {
void show(const Ref<Text>& t, std::string text) {
    if (Text* x = t.get()) x->text = std::move(text);
}
}  // namespace

radio::RadioPlayer* RadioMnger::player() const {
    radio::SimpleRadio* p = Player.get();
    return p ? p->player.get() : nullptr;
}

void RadioMnger::on_first_frame() {
    if (radio::SimpleRadio* p = Player.get(); p && p->player) {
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
    OnPlaybackEnd({});
    links::set_sleep_timeout(NeverSleep ? links::SleepTimeout::NeverSleep
                                        : links::SleepTimeout::SystemSetting);
    show(DownloadSize, radio_text::bytes(radio::RadioPlayer::total_bytes()));
}

void RadioMnger::on_frame() {
    delayCount += engine().time().delta_time;
    if (delayCount > 1) {
        delayCount = 0;
        DownloadSize->text = radio_text::bytes(radio::RadioPlayer::total_bytes());
        InternetNotAvailable->set_active(!radio::internet_available());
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

void RadioMnger::OnPlaybackEnd(const radio::RadioStation&) {
    show(ElapsedStationTime, radio_text::duration(0));
    show(DownloadSizeStation, radio_text::bytes(0));
    show(RecordTitle, "");
    show(RecordArtist, "");
    show(NextRecordDelay, "");
}

void RadioMnger::OnAudioPlayTime(const radio::RadioStation&, float seconds) {
    const int n = static_cast<int>(seconds);
    if (n == playtime) return;
    if (radio::RadioPlayer* p = player()) {
        show(DownloadSizeStation, radio_text::bytes(p->station_bytes()));
        show(ElapsedStationTime, radio_text::duration(p->station_play_time()));
    }
    playtime = n;
}

void RadioMnger::OnErrorInfo(const radio::RadioStation&, const std::string& info) {
    show(ErrorText, info);
}

void RadioMnger::OnRecordChange(const radio::RadioStation&, const radio::RadioRecord& record) {
    currentRecord = record;
    show(RecordTitle, record.title);
    show(RecordArtist, record.artist);
    show(NextRecordDelay, "");
}

void RadioMnger::OnNextRecordDelay(const radio::RadioStation&, const radio::RadioRecord&,
                                   float seconds) {
    show(NextRecordDelay, radio_text::delay(seconds));
}

}  // namespace pitlane::world
