/*
 * Builds the three part shop screens, rims, neon and spoilers, from one template, and the simpler
 * paint screen beside them. A press on an item button goes to that screen's selection panel with
 * the item's number, which is also its index into the shop's price, name, lock and price label
 * lists. One T_Shop and one window serve all three part screens, so the shop is made before them.
 * Each screen then hangs its hooks on the entry that screen() registered: opening one turns the
 * camera to the car, leaving one ends the preview.
 */
#include <algorithm>

#include "ads/admanager.h"
#include "garage/color_picker.h"
#include "garage/garage_screens.h"
#include "garage/item_selection.h"
#include "garage/smooth_orbit_cam.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "scenes/content/garage_shop.h"
#include "scenes/content/item_pictures.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"

namespace pitlane::scenes::garage {
using pitlane::ads::Admanager;
using pitlane::garage::ColorPicker;
using pitlane::garage::ItemType;
using pitlane::garage::SmoothOrbitCam;
using pitlane::garage::T_RingSelection;
using pitlane::garage::T_Shop;
using pitlane::garage::T_SpoilerSelection;
using pitlane::garage::Tuning_Neon_Selection;

namespace {

// Centre of cell i of a row of `count` buttons along the bottom, `first_y` above it; more than
// six wrap into two rows, so the row stays inside a 4:3 window (1440 units wide).
Vec2 grid_cell(size_t i, size_t count, Vec2 step, float first_y) {
    // Seven buttons give four to a row and two rows; count must be above zero, or the next line
    // divides by zero. The number of rows never passes two, so a longer list makes wider rows.
    const size_t per_row = count <= 6 ? count : (count + 1) / 2;
    const size_t rows = (count + per_row - 1) / per_row;
    const size_t row = i / per_row;
    // The last row may be short and is centred on its own count. With seven buttons and a step of
    // 170, the upper four start at x = -255 and the lower three at x = -170.
    const size_t in_row = std::min(per_row, count - row * per_row);
    const float x0 = -step.x * (static_cast<float>(in_row) - 1) * 0.5f;
    // Row 0 is the upper one: with two rows, a first_y of 100 and a step of 135, buttons 0 to 3
    // sit at y = 235 and the rest at y = 100.
    return {x0 + step.x * static_cast<float>(i % per_row),
            first_y + step.y * static_cast<float>(rows - 1 - row)};
}

// Three lists filled in step: index i in each is the item with id i, the same number the click
// passes on.
struct ItemButtons {
    std::vector<Button*> buttons;
    std::vector<Ref<SceneObject>> locks;
    std::vector<Ref<Text>> prices;
};

// A row of numbered item buttons along the bottom, each with its price and its lock.
std::shared_ptr<Texture> picture_of(ItemType type, int i) {
    switch (type) {
        case ItemType::Wheel:
            return rim_picture(i);
        case ItemType::Neon:
            return neon_picture(i);
        case ItemType::Spoiler:
            return spoiler_picture(i);
        // Null means that the button gets no picture and its name stays where the button puts it.
        default:
            return nullptr;
    }
}

ItemButtons item_row(Garage& g, SceneObject* root, const std::string& word,
                     const std::vector<shop::ItemRow>& rows, ItemType type) {
    ItemButtons out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = word + std::to_string(i);
        // A colour with zero alpha counts as not given and falls back to a dark grey. Either one
        // is darkened to 60% for the button, so the grey's 0.25 becomes 0.15.
        const Color c = rows[i].color.a > 0 ? rows[i].color : Color{0.25f, 0.25f, 0.3f, 1};
        Button* b =
            kit::button(g.e, root,
                        {.name = name,
                         .text = rows[i].name,
                         .place = {.anchor = kit::Bottom,
                                   .pos = grid_cell(i, rows.size(), {170, 135}, 100),
                                   .size = {155, 120}},
                         .color = {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1},
                         .font_size = 22});  // the longest names ("Bronze Twin") on one line
        if (auto pic = picture_of(type, static_cast<int>(i))) {
            // The part's picture over its name: the name moves down to make room.
            Image* img =
                kit::panel(g.e, &b->object(),
                           {.name = "Picture", .place = {.pos = {0, 16}, .size = {62, 62}}});
            img->sprite.texture = pic;
            // Kept out of the raycast, so a press on the picture still lands on the button under
            // it.
            img->raycast_target = false;
            if (Transform* t = b->object().transform().find("Text")) {
                if (auto* rt = t->object().get<RectTransform>()) rt->anchored_position = {0, -26};
            }
        }
        // Made without text: the label is handed to the shop through the price list, and its place
        // in that list ties it to the item.
        out.prices.emplace_back(
            kit::label(g.e, &b->object(),
                       {.name = "Price",
                        .place = {.anchor = kit::Bottom, .pos = {0, 18}, .size = {150, 36}},
                        .font_size = 24}));
        Image* lock = kit::panel(g.e, &b->object(),
                                 {.name = "Lock",
                                  .place = {.anchor = kit::Top, .pos = {0, -16}, .size = {60, 26}},
                                  .color = colors::kLock});
        lock->raycast_target = false;
        kit::label(
            g.e, &lock->object(),
            {.name = "LockText", .text = "LOCK", .place = {.size = {60, 26}}, .font_size = 16});
        // The word is a child of the plate, so switching this one object shows or hides both.
        out.locks.emplace_back(&lock->object());
        out.buttons.push_back(b);
    }
    return out;
}

// The window hangs on the garage canvas and not on an item screen, so it doesn't go away with the
// screen that opened it. The T_Shop itself sits on a separate object, which stays active while the
// window is hidden.
T_Shop* build_shop_window(Garage& g) {
    // Under the title and the balance and over the car, so the previewed item stays in sight.
    SceneObject* window =
        kit::element(g.e, g.canvas,
                     {.name = "ShopWindow",
                      .place = {.anchor = kit::Top, .pos = {0, -360}, .size = {620, 300}}});
    kit::panel(
        g.e, window,
        {.name = "ShopBack", .place = {.size = {620, 300}}, .color = {0.1f, 0.11f, 0.15f, 0.96f}});
    Text* offer = kit::label(g.e, window,
                             {.name = "ShopOffer",
                              .place = {.pos = {0, 95}, .size = {580, 70}},
                              .font_size = 48,
                              .style = FontStyle::Bold});
    Text* price = kit::label(
        g.e, window,
        {.name = "ShopPrice", .place = {.pos = {0, 30}, .size = {580, 60}}, .font_size = 44});
    Button* buy = kit::button(g.e, window,
                              {.name = "BuyItem",
                               .text = "BUY",
                               .place = {.pos = {-140, -85}, .size = {250, 95}},
                               .color = colors::kForwardButton});
    Button* close = kit::button(g.e, window,
                                {.name = "CloseShop",
                                 .text = "CLOSE",
                                 .place = {.pos = {140, -85}, .size = {250, 95}},
                                 .color = colors::kBackButton});
    // The widgets are captured by reference, so this setup must run before the function returns.
    auto* shop = g.e.create_object("T_Shop")->add_configured<T_Shop>([&](T_Shop& s) {
        s.shopWindow = window;
        s.offerText = offer;
        s.offerPriceText = price;
        // Prices and names are pushed together from the same rows that item_screen turns into
        // buttons. Reordering or filtering only one side would sell a different item from the one
        // pressed.
        for (const auto& r : shop::spoilers()) {
            s.spoilerPrice.push_back(r.price);
            s.spoilerNames.emplace_back(r.name);
        }
        for (const auto& r : shop::rims()) {
            s.WheelPrice.push_back(r.price);
            s.WheelNames.emplace_back(r.name);
        }
        for (const auto& r : shop::neons()) {
            s.NeonPrice.push_back(r.price);
            s.NeonNames.emplace_back(r.name);
        }
    });
    // The listeners outlive this function, so they hold a Ref and test it at each press.
    const Ref<T_Shop> to(shop);
    buy->on_click.add_listener([to] {
        if (to) to->BuyItem();
    });
    close->on_click.add_listener([to] {
        if (to) to->ShowWindow(false);
    });
    window->set_active(false);
    return shop;
}

// The screen must already be registered, since a name that isn't found changes nothing and gives
// no error. Names must also be unique: the hooks are moved into the first match, which would leave
// a second one with emptied functions.
void on_screen(Garage& g, const char* name, std::function<void()> open,
               std::function<void()> leave) {
    for (auto& s : g.screens->screens) {
        if (s.name != name) continue;
        s.on_open = std::move(open);
        s.on_leave = std::move(leave);
    }
}

// One item screen: a row of buttons, its selection panel, and the hooks that refresh the locks
// on entry and drop a preview on the way out.
template <typename Panel>
void item_screen(Garage& g, T_Shop* shop, const char* screen_name, const char* title,
                 const std::string& word, const std::vector<shop::ItemRow>& rows, ItemType type,
                 void (Panel::*select)(int), void (Panel::*back)()) {
    // Comes first because on_screen, further down, looks for the entry this call registers.
    SceneObject* root = screen(g, screen_name, title);
    ItemButtons row = item_row(g, root, word, rows, type);
    // The shop gets copies of the Refs, which point at the same lock objects as the buttons. The
    // price labels go to the one list that matches the type, and the other two are left for their
    // own screens.
    shop->locks(type) = row.locks;
    if (type == ItemType::Wheel) shop->WheelPriceTexts = row.prices;
    if (type == ItemType::Neon) shop->NeonPriceTexts = row.prices;
    if (type == ItemType::Spoiler) shop->spoilerPriceTexts = row.prices;
    // The panel sits on the screen's own root. Its select and back methods have different names in
    // each class, so they come in as member pointers, and the template can serve all three.
    auto* panel = root->add<Panel>();
    const Ref<Panel> p(panel);
    for (size_t i = 0; i < row.buttons.size(); ++i) {
        const int id = static_cast<int>(i);
        row.buttons[i]->on_click.add_listener([p, select, id] {
            if (p) ((*p).*select)(id);
        });
    }
    const Ref<SmoothOrbitCam> cam(g.camera);
    const Ref<T_Shop> s(shop);
    // The locks are read again at each opening, so a purchase made since the last visit shows. On
    // leaving, the preview is dropped first and then the shop window is closed, which would
    // otherwise stay open over the next screen.
    on_screen(
        g, screen_name,
        [p, cam] {
            if (cam) cam->selectCustomizeFocus();
            if (p) p->UpdateLocks();
        },
        [p, s, back] {
            if (p) ((*p).*back)();
            if (s) s->ShowWindow(false);
        });
}

}  // namespace

void build_item_screens(Garage& g) {
    // Must exist before the screens, since each of them writes its locks and price labels into it.
    T_Shop* shop = build_shop_window(g);
    item_screen<T_RingSelection>(g, shop, kRimsScreen, "RIMS", "Rim", shop::rims(), ItemType::Wheel,
                                 &T_RingSelection::SelectWheel,
                                 &T_RingSelection::wheelbackButtonpanel);
    item_screen<Tuning_Neon_Selection>(g, shop, kNeonScreen, "NEON", "Neon", shop::neons(),
                                       ItemType::Neon, &Tuning_Neon_Selection::SelectNeon,
                                       &Tuning_Neon_Selection::Neonbackbutton);
    item_screen<T_SpoilerSelection>(g, shop, kSpoilerScreen, "SPOILER", "Spoiler", shop::spoilers(),
                                    ItemType::Spoiler, &T_SpoilerSelection::SelectSpoiler,
                                    &T_SpoilerSelection::spoilerbackbutton);
}

// Works without the shop: no locks, prices or window are made here, and a press goes straight to
// the ColorPicker.
void build_paint_screen(Garage& g) {
    SceneObject* root = screen(g, kPaintScreen, "PAINT");
    auto* picker = root->add_configured<ColorPicker>([](ColorPicker& p) {
        // The picker and the buttons below take their colours from the same list, so a button's
        // index is the id that SetColor expects.
        p.Colors = shop::paint_colors();
        p.showFullScreenAd = [] {
            // Without an ad manager the callback does nothing, and leaving the screen goes on as
            // usual.
            if (Admanager* ads = Admanager::instance.get()) ads->ShowFullScreenAd();
        };
    });
    const Ref<ColorPicker> to(picker);
    const auto& colors = shop::paint_colors();
    for (size_t i = 0; i < colors.size(); ++i) {
        Button* b = kit::button(g.e, root,
                                {.name = "Paint" + std::to_string(i),
                                 .place = {.anchor = kit::Bottom,
                                           .pos = grid_cell(i, colors.size(), {150, 150}, 100),
                                           .size = {130, 130}},
                                 .color = colors[i]});
        const int id = static_cast<int>(i);
        b->on_click.add_listener([to, id] {
            if (to) to->SetColor(id);
        });
    }
    const Ref<SmoothOrbitCam> cam(g.camera);
    // There are no locks to refresh on entry, so opening only moves the camera. Leaving goes
    // through the picker's ShowBackAds.
    on_screen(
        g, kPaintScreen,
        [cam] {
            if (cam) cam->selectCustomizeFocus();
        },
        [to] {
            if (to) to->ShowBackAds();
        });
}

}  // namespace pitlane::scenes::garage
