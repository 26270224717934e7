/*
 * Keeps a stack of screen names whose top is the screen showing. Opening pushes a name, going back
 * pops one, and both then switch the roots so that just the top one is active. The first screen in
 * the list forms the bottom and is never popped.
 */
#include "garage/garage_screens.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"

namespace pitlane::garage {

void GarageScreens::Add(Screen screen) {
    screens.push_back(std::move(screen));
}

GarageScreens::Screen* GarageScreens::find(const std::string& name) {
    for (Screen& s : screens) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void GarageScreens::show_only(const std::string& name) {
    for (Screen& s : screens) {
        if (s.root) s.root->set_active(s.name == name);
    }
}

void GarageScreens::on_first_frame() {
    if (stack_.empty() && !screens.empty()) {
        stack_.push_back(screens.front().name);
        show_only(stack_.back());
    }
}

void GarageScreens::Open(const std::string& name) {
    Screen* s = find(name);
    if (!s) {
        log_info("GarageScreens: no screen \"" + name + "\"");
        return;
    }
    // A call before the first frame finds the stack empty, so the first screen goes in underneath
    // to give Back somewhere to return to.
    if (stack_.empty() && !screens.empty()) stack_.push_back(screens.front().name);
    if (!stack_.empty() && stack_.back() == name) return;
    stack_.push_back(name);
    show_only(name);
    if (s->on_open) s->on_open();
}

void GarageScreens::Back() {
    if (stack_.size() <= 1) return;
    // The leave hook runs while its screen is still on top, so Current() inside it names the
    // screen being left.
    if (Screen* leaving = find(stack_.back()); leaving && leaving->on_leave) leaving->on_leave();
    stack_.pop_back();
    show_only(stack_.back());
    if (Screen* s = find(stack_.back()); s && s->on_open) s->on_open();
}

const std::string& GarageScreens::Current() const {
    static const std::string none;
    return stack_.empty() ? (screens.empty() ? none : screens.front().name) : stack_.back();
}

void GarageScreens::on_frame() {
    if (input().key_down(Key::Escape)) Back();
}

}  // namespace pitlane::garage
