/*
 * Puts the menu scene together: a slowly turning view of the game's tunnel with music, and in
 * front of it the canvas with its buttons and pages. The manager, the click player and the canvas
 * are created first and travel to the builders in one MenuParts. The builders wire listeners to
 * the manager and store their widgets in its fields, so the manager must exist before the first of
 * them runs.
 */
#include "minigame/vx_auto_rotate.h"
#include "minigame/vx_color_changer.h"
#include "minigame/vx_menu_manager.h"
#include "minigame/vx_play_audio.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/sound_bank.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/menu_parts.h"
#include "scenes/minigame/minigame_scenes.h"
#include "state/names.h"

namespace pitlane::scenes {
using pitlane::minigame::vx_AutoRotate;
using pitlane::minigame::vx_ColorChanger;
using pitlane::minigame::vx_MenuManager;
using pitlane::minigame::vx_PlayAudio;
using pitlane::minigame::vx_Stylish;

using namespace minigame;

namespace minigame {

// Uses the tunnel, palettes and music of the run itself, so a change to those shows up here too.
void build_menu_backdrop(Engine& e) {
    const Materials m = make_materials();
    const vx_Stylish::Palette& look = palettes().front();
    m.floor->set_color("_Color", look.WallHorizontal);
    m.floor->set_color("_RimColor", look.WallHorizontalRim);
    m.wall->set_color("_Color", look.WallVertical);
    m.wall->set_color("_RimColor", look.WallVerticalRim);
    SceneObject* level = e.create_object("Level");
    build_tunnel(e, level, m);
    // The tunnel turns slowly behind the menu while its block changes colour.
    SceneObject* rig = e.create_object("CameraRig");
    rig->transform().set_position({0, 0, -6});
    rig->add<vx_AutoRotate>()->Speed = 12;
    // The camera is a child of the rig and turns with it; the tunnel stands still and only seems
    // to rotate.
    SceneObject* cam = e.create_object("MainCamera", &rig->transform());
    cam->set_tag(std::string(names::kMainCameraTag));
    auto* camera = cam->add<Camera>();
    camera->field_of_view = 70;
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = {0.02f, 0.0f, 0.06f, 1};
    SceneObject* block = e.create_object("Block");
    block->transform().set_position({0, -2.4f, 10});
    block->transform().set_local_scale({kBlock * 1.5f, kBlock * 1.5f, kBlock * 1.5f});
    auto* r = block->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    r->set_shared_material(m.player);
    block->add_configured<vx_ColorChanger>([](vx_ColorChanger& c) {
        // Takes the player colour of each palette in table order, so a palette added there joins
        // the cycle by itself.
        for (const auto& p : palettes()) c.ColorArray.push_back(p.PlayerColor);
        c.ColorRate = 2;
        c.Lerp = 2;
    });
    block->add<vx_AutoRotate>()->Speed = -40;
    // The title music is the game's loop, quieter.
    auto* music = e.create_object("Music")->add<AudioSource>();
    music->clip = clip(e, "mg_music");
    music->loop = true;
    music->volume = 0.35f;
}

}  // namespace minigame

void build_minigame_menu(Engine& e) {
    build_menu_backdrop(e);
    MenuParts parts;
    SceneObject* obj = e.create_object("MenuManager");
    parts.clicks = obj->add<vx_PlayAudio>();
    parts.clicks->Clips = {sound_clip(e, sound::kBeep)};
    parts.menu = obj->add_configured<vx_MenuManager>([](vx_MenuManager& m) {
        // The position of a name here is its index in Menus, so a new entry needs its page at the
        // same place in build_menu_pages.
        m.MenuNames = {"PLAY", "OPTIONS", "CREDITS", "INFO", "QUIT"};
        m.StoreAddress = "https://play.google.com/store/apps/details?id=com.pitlane.sideswitch";
        m.SocialAddress = "https://www.facebook.com/pitlane.game";
    });
    parts.canvas = kit::canvas(e, {.name = "MenuCanvas"});
    build_menu_carousel(e, parts);
    build_menu_modes(e, parts);
    build_menu_pages(e, parts);
    build_menu_loading(e, parts);
    build_menu_tutorial(e, parts);
}

}  // namespace pitlane::scenes
