/*
 * Colours the full-screen image, picks its sprite and restarts an animator state from the
 * beginning. The shorter Play overloads end in the last one, and a missing image or animator is
 * skipped.
 */
#include "minigame/vx_showwave.h"

#include "platform/engine/animation/animation.h"
#include "platform/engine/ui/image.h"

namespace pitlane::minigame {

void vx_Showwave::on_instance_create() {
    Anim = object().get<Animator>();
    m_Image = object().get<Image>();
}

void vx_Showwave::Play(std::string_view parameter) {
    // Without a colour argument the image keeps the one set last.
    Play(parameter, m_Image ? m_Image->color : Color::white(), Type::Vignette);
}

void vx_Showwave::Play(std::string_view parameter, const Color& color) {
    Play(parameter, color, Type::Vignette);
}

void vx_Showwave::Play(std::string_view parameter, const Color& color, Type type) {
    if (m_Image) {
        m_Image->color = color;
        m_Image->set_sprite(type == Type::Vignette ? Vignette : Full);
    }
    if (Anim) Anim->play(parameter, 0, 0);
}

}  // namespace pitlane::minigame
