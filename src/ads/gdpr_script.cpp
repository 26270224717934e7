/*
 * Chains the consent steps through callbacks: the update's answer leads to loading a form, the
 * loaded form is shown if consent is required, and its dismissal starts another load.
 */
#include "ads/gdpr_script.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/ref.h"

namespace pitlane::ads {

namespace {
std::string describe(const consent::FormError& e) {
    return "Consent error " + std::to_string(e.ErrorCode) + ": " + e.Message;
}
}  // namespace

void GDPRScript::on_first_frame() {
    consent::ConsentRequestParameters request{
        .TagForUnderAgeOfConsent = false,
        .ConsentDebugSettings = {.DebugGeographyEEA = true,
                                 .TestDeviceHashedIds = testDeviceHashedIds}};
    // The answer may arrive after this component is gone, so the callback holds a Ref and tests it
    // instead of relying on a bare `this`.
    const Ref<GDPRScript> self(this);
    engine().service<consent::ConsentService>().Update(request, [self](auto error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<consent::FormError> error) {
    if (error) {
        log_error(describe(*error));
        return;
    }
    if (engine().service<consent::ConsentService>().IsConsentFormAvailable()) LoadForm();
}

void GDPRScript::LoadForm() {
    consent::ConsentService& sdk = engine().service<consent::ConsentService>();
    const Ref<GDPRScript> self(this);
    sdk.LoadConsentForm([self](std::shared_ptr<consent::ConsentForm> form, auto error) {
        if (!self) return;
        if (error) {
            log_error(describe(*error));
            return;
        }
        self->_consentForm = form;
        // The form is kept even when it is not shown. This check also ends the cycle begun by a
        // dismissal: once the status is no longer Required, the reload stops here.
        if (self->engine().service<consent::ConsentService>().ConsentStatus() != consent::Required)
            return;
        form->Show([self](auto dismissed_error) {
            if (!self) return;
            if (dismissed_error) {
                log_error(describe(*dismissed_error));
                return;
            }
            self->LoadForm();
            log_info("form gösterildimi ne");
        });
    });
    log_info("form yuklendi");
}

}  // namespace pitlane::ads
