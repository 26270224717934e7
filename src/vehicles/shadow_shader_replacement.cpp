/*
 * Looks up the camera when enabled and keeps the reference, so that disabling resets that same
 * camera; an empty shader name leaves the camera as it is.
 */
#include "vehicles/shadow_shader_replacement.h"

#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

void ShadowShaderReplacement::on_enable() {
    mCam = object().get<Camera>();
    if (Camera* c = mCam.get(); c && !replacementShader.empty()) {
        c->set_replacement_shader(replacementShader, "RenderType");
    }
}

void ShadowShaderReplacement::on_disable() {
    if (Camera* c = mCam.get()) c->reset_replacement_shader();
}

}  // namespace pitlane::vehicles
