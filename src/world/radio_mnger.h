// RadioMnger: the radio screen. It listens to the radio player's events and keeps the screen's
// texts current: the record's title and artist, the seconds to the next record, the station's
// play time and downloaded data and the run's total data (while the station plays), an error
// line about the present station and a marker shown while there is no network. It also keeps
// the display awake while the screen exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"
#include "platform/radio/radio.h"

namespace pitlane::world {

class RadioMnger : public Component {
  public:
    // Settings (filled by the scene)
    bool NeverSleep = true;
    std::optional<radio::RadioRecord> nextRecord;  // kept for the screen; nothing reads it

    // Wiring (references the scene sets)
    Ref<radio::SimpleRadio> Player;
    Ref<Text> DownloadSize;  // the run's total
    Ref<SceneObject> InternetNotAvailable;
    Ref<Text> ErrorText;
    Ref<Text> DownloadSizeStation;
    Ref<Text> NextRecordDelay;
    Ref<Text> RecordTitle;
    Ref<Text> RecordArtist;
    Ref<Text> ElapsedStationTime;

    // State (written by this component; read by tests)
    float delayCount = 1;  // seconds since the last refresh of the total and the marker
    std::optional<radio::RadioRecord> currentRecord;
    int playtime = 0;  // whole seconds of play at the last station refresh

    // Longest title and artist shown, in characters: what fits the screen's two lines.
    static constexpr size_t kTitleChars = 30;
    static constexpr size_t kArtistChars = 38;

    std::string type_name() const override { return "RadioMnger"; }

    void OnPlaybackStart(const radio::RadioStation& station);
    void OnPlaybackEnd(const radio::RadioStation& station);
    void OnAudioPlayTime(const radio::RadioStation& station, float seconds);
    void OnErrorInfo(const radio::RadioStation& station, const std::string& info);
    void OnRecordChange(const radio::RadioStation& station, const radio::RadioRecord& record);
    void OnNextRecordDelay(const radio::RadioStation& station, const radio::RadioRecord& record,
                           float seconds);

  protected:
    void on_first_frame() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    radio::RadioPlayer* player() const;
    bool is_current(const radio::RadioStation& station) const;
    radio::RadioStation shown_station_;  // the station the texts are about
    // The player subscribed to, and the ids to leave it with.
    std::shared_ptr<radio::RadioPlayer> subscribed_;
    uint64_t ids_[6] = {};
};

}  // namespace pitlane::world
