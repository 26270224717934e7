// How house adverts look: a full-screen overlay above everything (its own canvas, drawn last)
// for interstitial, rewarded and app-open adverts, and a layer of banners under it. Both live
// across scene loads, like the adverts of a phone network that sit above the game's activity.
#include <string>

#include "platform/ad_network/ad_network.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/wording.h"

namespace pitlane::ad_network {

namespace {

constexpr int kOverlayOrder = 1000;  // above every canvas of the game
constexpr int kBannerOrder = 900;

SceneObject* layer(Engine& e, const char* name, int order) {
    SceneObject* obj = e.create_object(name);
    obj->add<Canvas>()->sort_order = order;
    obj->add<RectTransform>()->stretch();
    e.keep_across_loads(*obj);
    return obj;
}

// A rectangle whose pivot sits `pos` from the anchor point of its parent.
SceneObject* box(Engine& e, SceneObject* parent, const char* name, Vec2 anchor, Vec2 pos,
                 Vec2 size) {
    SceneObject* obj = e.create_object(name, &parent->transform());
    auto* rect = obj->add<RectTransform>();
    rect->anchor_min = rect->anchor_max = anchor;
    rect->anchored_position = pos;
    rect->size_delta = size;
    return obj;
}

Image* fill(SceneObject* obj, Color c) {
    Image* img = obj->add<Image>();
    img->color = c;
    return img;
}

Text* words(Engine& e, SceneObject* parent, const char* name, const std::string& text, Vec2 pos,
            Vec2 size, int font_size, bool bold = false) {
    Text* t = box(e, parent, name, {0.5f, 0.5f}, pos, size)->add<Text>();
    t->text = e.service<Wording>()(text);
    t->font_size = font_size;
    t->alignment = TextAnchor::MiddleCenter;
    t->font_style = bold ? FontStyle::Bold : FontStyle::Normal;
    return t;
}

HousePoster poster_at(const AdNetworkSettings& s, int index) {
    if (s.posters.empty()) return {"PITLANE", "Race, tune and drive free.", {0.15f, 0.3f, 0.6f, 1}};
    return s.posters[static_cast<size_t>(index) % s.posters.size()];
}

}  // namespace

void AdNetwork::build_overlay() {
    Engine& e = engine_;
    const HousePoster poster = poster_at(settings, showing_->poster_);
    SceneObject* root = layer(e, "AdOverlay", kOverlayOrder);
    fill(box(e, root, "AdBackdrop", {0.5f, 0.5f}, {0, 0}, {4000, 4000}), {0, 0, 0, 0.93f});

    SceneObject* card = box(e, root, "AdPoster", {0.5f, 0.5f}, {0, -20}, {1440, 800});
    Image* back = fill(card, poster.color);
    Button* click = card->add<Button>();
    click->target_graphic = back;
    std::weak_ptr<FullScreenAd> weak = showing_;
    click->on_click.add_listener([weak] {
        if (auto ad = weak.lock(); ad && !ad->destroyed()) ad->events.clicked.raise();
    });
    words(e, card, "AdHeadline", poster.headline, {0, 120}, {1360, 220}, 120, true);
    words(e, card, "AdLine", poster.line, {0, -90}, {1300, 160}, 56);
    // In the top left corner, from its left edge: the word is longer in some languages.
    Text* badge = words(e, card, "AdBadge", "Ad", {-590, 350}, {220, 60}, 40, true);
    badge->color = {1.0f, 0.85f, 0.2f, 1};
    badge->alignment = TextAnchor::MiddleLeft;

    if (showing_->format() == AdFormat::Rewarded) {
        show_state_->countdown = words(e, root, "AdCountdown", "", {0, 470}, {1000, 100}, 60, true);
    }
    SceneObject* close = box(e, root, "AdClose", {1, 1}, {-90, -90}, {120, 120});
    Image* close_back = fill(close, {0.1f, 0.1f, 0.1f, 0.9f});
    Button* close_button = close->add<Button>();
    close_button->target_graphic = close_back;
    close_button->on_click.add_listener([this] { close_showing(); });
    words(e, close, "Text", "X", {0, 0}, {120, 120}, 64, true);
    close->set_active(false);  // shown once the advert may be closed

    show_state_->overlay = root;
    show_state_->close_button = close;
}

SceneObject* AdNetwork::banner_layer() {
    if (!banner_layer_) banner_layer_ = layer(engine_, "AdBanners", kBannerOrder);
    return banner_layer_.get();
}

void BannerView::refresh_drawing() {
    if (destroyed_) return;
    if (!drawn()) {
        if (SceneObject* o = drawing_.get()) o->set_active(false);
        return;
    }
    if (SceneObject* o = drawing_.get()) {
        o->set_active(true);
        return;
    }
    Engine& e = network_->engine();
    const Rect r = canvas_rect();
    const HousePoster poster = poster_at(network_->settings, poster_);
    SceneObject* root = network_->banner_layer();
    // Kept to its corner of the screen whatever the window's shape.
    const Vec2 anchor = canvas_anchor();
    SceneObject* obj = box(e, root, "AdBanner", anchor, r.center() - anchor * Vec2{1920, 1080},
                           {r.width, r.height});
    Image* back = fill(obj, poster.color);
    Button* click = obj->add<Button>();
    click->target_graphic = back;
    std::weak_ptr<BannerView> weak = weak_from_this();
    click->on_click.add_listener([weak] {
        if (auto b = weak.lock(); b && !b->destroyed()) b->clicked.raise();
    });
    const bool tall = size_.height_dp >= 200;
    words(e, obj, "AdHeadline", poster.headline, {0, tall ? 60.0f : 0.0f},
          {r.width - 20, tall ? 160.0f : r.height}, tall ? 64 : 40, true);
    if (tall) words(e, obj, "AdLine", poster.line, {0, -110}, {r.width - 30, 200}, 34);
    drawing_ = obj;
}

}  // namespace pitlane::ad_network
