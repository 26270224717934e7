#include "state/notice.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/single_instance.h"

namespace pitlane {

void Notice::on_create() {
    keep_single_instance(instance, *this);
    if (panel) panel->set_active(false);
}

void Notice::on_destroy() {
    release_single_instance(instance, *this);
}

void Notice::Show(std::string_view text) {
    log_info("Notice: " + std::string(text));
    if (Notice* n = instance.get()) n->show(text);
}

void Notice::show(std::string_view text) {
    if (message) message->set_text(std::string(text));
    if (panel) panel->set_active(true);
    stop_routine("HideLater");
    start_routine(HideLater(), "HideLater");
}

TimedRoutine Notice::HideLater() {
    co_await wait_real_seconds(kShownSeconds);
    if (panel) panel->set_active(false);
}

}  // namespace pitlane
