// vx_Showwave: the full-screen flash. Plays a named state of its animator (the states fade the
// image out) after setting the image's colour and its vignette or full sprite.
#pragma once

#include "minigame/singleton.h"
#include "platform/engine/render/render.h"

namespace pitlane {
class Animator;
class Image;
}  // namespace pitlane

namespace pitlane::minigame {

class vx_Showwave : public Singleton<vx_Showwave> {
  public:
    static constexpr const char* kClassName = "vx_Showwave";
    enum class Type : int32_t { Vignette = 0, Full = 1 };
    // Settings (filled by the scene)
    Sprite Vignette;
    Sprite Full;

    // Wiring (references the scene sets)
    Ref<Animator> Anim;

    // State (written by this component; read by tests)
    Ref<Image> m_Image;

    void Play(std::string_view parameter);
    void Play(std::string_view parameter, const Color& color);
    void Play(std::string_view parameter, const Color& color, Type type);

    std::string type_name() const override { return kClassName; }

  protected:
    void on_instance_create() override;
};

}  // namespace pitlane::minigame
