/*
 * Sets up the projector, its material and the shadow camera once, then moves the rig after the
 * followed object late in each frame. The camera renders the caster layers into shadowRT, and the
 * projector's material holds that same texture as "_ShadowTex". Camera and projector share
 * ProjectionSize, so the texture is laid over an area as large as the one drawn.
 */
#include "vehicles/mobile_fast_shadow.h"

#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

void MobileFastShadow::on_create() {
    if (!FollowTarget) log_info("Please specify the target to follow！");
    projector = object().get<Projector>();
    if (!projector) log_error("Projector Component Missing!!");
    shadowMat = Material::create(kShader, "ShadowMat");
    shadowMat->set_color("_Color", Color);
    shadowMat->set_texture("_FalloffTex", FalloffTex);
    shadowMat->set_float("_Intensity", Intensity);
    if (Projector* p = projector.get()) {
        p->orthographic = true;
        p->orthographic_size = ProjectionSize;
        p->aspect_ratio = Size.x / Size.y;
        p->material = shadowMat;
        p->ignore_layers = LayerIgnoreReceiver;
    }
    shadowCam = object().get<Camera>();
    // Without a camera the projector is already configured but its material gets no shadow
    // texture, and shadowCamTrans stays empty, so on_late_frame skips the rotation.
    if (!shadowCam) {
        log_error("Camera Component Missing!!");
        return;
    }
    shadowCamTrans = &shadowCam->object();
    Camera& cam = *shadowCam;
    cam.clear_flags = CameraClearFlags::SolidColor;
    cam.background_color = {0, 0, 0, 0};
    cam.orthographic = true;
    cam.orthographic_size = ProjectionSize;
    cam.depth = static_cast<float>(std::numeric_limits<int>::min());
    cam.culling_mask = LayerCaster;
    shadowRT = std::make_shared<RenderTexture>(static_cast<int>(Size.x), static_cast<int>(Size.y),
                                               0, TextureFormat::R8);
    shadowRT->name = "ShadowRT";
    // The enum values are the sample counts themselves, so None passes 1.
    shadowRT->anti_aliasing = static_cast<int>(RTAntiAliasing);
    shadowRT->filter = FilterMode::Bilinear;
    shadowRT->wrap = WrapMode::Clamp;
    cam.target_texture = shadowRT;
    shadowMat->set_texture("_ShadowTex", shadowRT);
}

// With the default Direction.z of -20 the rig sits 20 units behind the followed object along its
// own forward axis, looking towards it.
void MobileFastShadow::on_late_frame() {
    SceneObject* follow = FollowTarget.get();
    if (!follow) return;
    // The forward axis is the one set in the previous frame.
    transform().set_position(follow->transform().position() + transform().forward() * Direction.z);
    if (SceneObject* cam = shadowCamTrans.get()) {
        cam->transform().set_rotation(euler_to_quat(Direction));
    }
}

}  // namespace pitlane::vehicles
