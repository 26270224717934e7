// vx_ColorChanger: drifts a mesh's own material from colour to colour of a list.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/render/render.h"

namespace pitlane::minigame {

class vx_ColorChanger : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<Color> ColorArray;
    bool StartInAwake = true;
    float Lerp = 5;
    float ColorRate = 3;  // seconds between new targets

    // State (written by this component; read by tests)
    Color TargetColor = Color::white();
    Ref<MeshRenderer> m_MeshRender;

    void NextColor();
    TimedRoutine ColorBeteewn();

    std::string type_name() const override { return "vx_ColorChanger"; }

  protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace pitlane::minigame
