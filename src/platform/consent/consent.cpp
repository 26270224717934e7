/*
 * Asks the player for consent to chosen advertising and keeps the answer in a small JSON file. The
 * order is Update, which reads the saved answer and sets the status, then LoadConsentForm, which
 * hands out a form, then Show, which builds the dialog whose buttons end in answer(). Results
 * reach the caller through a queue that frame_begin empties, not from inside the call that asked
 * for them.
 */
#include "platform/consent/consent.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/modal.h"

namespace pitlane::consent {

namespace {
// Turns a preset failure text into an error once: the text is copied, then cleared, so the next
// call goes through. An empty text means no failure.
std::optional<FormError> fault(std::string& message, int code) {
    if (message.empty()) return std::nullopt;
    FormError e{code, message};
    message.clear();
    return e;
}
}  // namespace

void ConsentForm::Show(std::function<void(std::optional<FormError>)> dismissed) {
    service_.show(std::move(dismissed));
}

ConsentService::ConsentService(Engine& e) : engine_(e) {
    // Without a data directory file is not set here; with no file nothing is read or written, and
    // an answer lasts for this run only.
    if (e.config().data_dir) file = *e.config().data_dir / kFileName;
}

void ConsentService::later(std::function<void()> fn) {
    next_.push_back(std::move(fn));
}

void ConsentService::frame_begin(Engine&) {
    // Swapping first lets a callback queue more work while the loop runs: it lands in next_ and
    // waits for the next call. Pushing into the list being walked could invalidate the loop.
    due_.swap(next_);
    next_.clear();
    for (auto& fn : due_) fn();
    due_.clear();
}

void ConsentService::read_answer() {
    answer_.clear();
    std::error_code ec;
    if (!file || !std::filesystem::exists(*file, ec)) return;
    nlohmann::json j;
    // Something other than a regular file at this path, such as a folder, leaves j null and ends
    // in the log message below.
    if (std::filesystem::is_regular_file(*file, ec)) {
        try {
            std::ifstream in(*file);
            // With false as the last argument bad JSON gives a discarded value instead of an
            // exception, and that fails the is_object test.
            j = nlohmann::json::parse(in, nullptr, false);
        } catch (const std::exception&) {
            j = nullptr;  // unreadable: asked again below
        }
    }
    if (j.is_object() && j.contains("answer") && j["answer"].is_string() &&
        (j["answer"] == "accept" || j["answer"] == "decline")) {
        answer_ = j["answer"].get<std::string>();
        return;
    }
    // A damaged file asks the question again rather than guessing the answer.
    log_error("Consent: " + file->string() + " cannot be read; the form will ask again");
}

void ConsentService::Update(const ConsentRequestParameters& request,
                            std::function<void(std::optional<FormError>)> done) {
    later([this, request, done = std::move(done)] {
        // A failure returns before the status and updated_ are touched, so both keep their earlier
        // values.
        if (auto e = fault(fail_update, 1)) return done(e);
        read_answer();
        const bool eea = region == Region::EEA;
        // A saved answer wins over the region, and a decline counts as Obtained just as an accept
        // does. With no answer, EEA gives Required and other regions NotRequired.
        status_ = !answer_.empty() ? Obtained : eea ? Required : NotRequired;
        (void)request;
        updated_ = true;
        done(std::nullopt);
    });
}

void ConsentService::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
    later([this, done = std::move(done)] {
        // Tested when the queue runs, not at the call, so LoadConsentForm may follow Update in the
        // same frame: Update was queued first and has run by then.
        if (!updated_) return done(nullptr, FormError{2, "consent information was not updated"});
        if (auto e = fault(fail_load, 3)) return done(nullptr, e);
        done(std::make_shared<ConsentForm>(*this), std::nullopt);
    });
}

void ConsentService::show(std::function<void(std::optional<FormError>)> dismissed) {
    // Comes before dismissed_ is replaced, so a second Show gets error 4 and the first caller
    // still receives its result.
    if (form_) {
        later([dismissed] { dismissed(FormError{4, "a consent form is already shown"}); });
        return;
    }
    if (auto e = fault(fail_show, 5)) {
        later([dismissed, e] { dismissed(e); });
        return;
    }
    dismissed_ = std::move(dismissed);
    const Modal modal = build_modal(
        engine_,
        {.name = "ConsentForm",
         .title = "Your privacy",
         .message = "Pitlane can show advertising chosen for you. May we use your data for it?",
         .buttons = {{.name = "ConsentAccept",
                      .text = "Accept",
                      .width = 320,
                      .color = {0.15f, 0.55f, 0.2f, 1}},
                     {.name = "ConsentDecline", .text = "Decline", .width = 320}}});
    // The indexes follow the button order given above: 0 accepts, 1 declines.
    modal.buttons[0]->on_click.add_listener([this] { answer(true); });
    modal.buttons[1]->on_click.add_listener([this] { answer(false); });
    form_ = modal.root;
}

std::optional<FormError> ConsentService::write_answer() {
    if (!file) return std::nullopt;
    const nlohmann::json j = {{"answer", answer_}, {"status", static_cast<int>(Obtained)}};
    std::ofstream out(*file, std::ios::trunc);
    if (out) out << j.dump() << '\n';
    // Written text may sit in a buffer, so a failed write may show only after the flush. A file
    // that did not open fails the same test.
    out.flush();
    if (!out) return FormError{6, "the answer cannot be saved to " + file->string()};
    return std::nullopt;
}

void ConsentService::answer(bool accepted) {
    answer_ = accepted ? "accept" : "decline";
    // Answered for this run even when the file cannot keep it.
    status_ = Obtained;
    if (SceneObject* f = form_.get()) f->destroy();
    form_.reset();
    // Moved out and set to null so that one answer reports once. The form is already released
    // here, so the callback may call Show again.
    auto dismissed = std::move(dismissed_);
    dismissed_ = nullptr;
    const std::optional<FormError> error = write_answer();
    if (dismissed) later([dismissed, error] { dismissed(error); });
}

}  // namespace pitlane::consent
