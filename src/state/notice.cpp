#include "state/notice.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/single_instance.h"

namespace pitlane {

void Notice::on_create() {
    keep_single_instance(instance, *this);
}

void Notice::on_first_frame() {
    // Hidden only now, after the line's own first frame: a label that follows the language
    // table starts from its first words then, and would put them back over a later notice.
    if (panel && !shown_) panel->set_active(false);
}

void Notice::on_destroy() {
    release_single_instance(instance, *this);
}

void Notice::Show(std::string_view text) {
    log_info("Notice: " + std::string(text));
    if (Notice* n = instance.get()) n->show(text);
}

void Notice::show(std::string_view text) {
    // Shown first, then worded: a label that follows the language table puts its own first
    // words back as it is enabled.
    shown_ = true;
    if (panel) panel->set_active(true);
    if (message) message->set_text(std::string(text));
    stop_routine("HideLater");
    start_routine(HideLater(), "HideLater");
}

TimedRoutine Notice::HideLater() {
    co_await wait_real_seconds(kShownSeconds);
    shown_ = false;
    if (panel) panel->set_active(false);
}

}  // namespace pitlane
