// The three item selection panels of the garage: rims (T_RingSelection), neons
// (Tuning_Neon_Selection) and spoilers (T_SpoilerSelection). Each acts on the holder of its kind
// on the car on show (the one active holder in the scene): an owned item is fitted at once, one
// that is not owned is shown as a preview and offered in the shop window.
#pragma once

#include "garage/car_spoiler.h"
#include "garage/neons_tuning.h"
#include "garage/t_rings.h"
#include "garage/t_shop.h"

namespace pitlane::garage {

class T_RingSelection : public Component {
  public:
    // State (written by this component; read by tests)
    Ref<T_Rings> rings;
    Ref<T_Shop> tShop;

    void SelectWheel(int id);
    void UpdateLocks();
    void wheelbackButtonpanel();

    std::string type_name() const override { return "T_RingSelection"; }

  protected:
    void on_first_frame() override;
};

class Tuning_Neon_Selection : public Component {
  public:
    // State (written by this component; read by tests)
    Ref<Neons_Tuning> neons;
    Ref<T_Shop> tShop;

    void SelectNeon(int id);
    void UpdateLocks();
    void Neonbackbutton();

    std::string type_name() const override { return "Tuning_Neon_Selection"; }

  protected:
    void on_first_frame() override;
};

class T_SpoilerSelection : public Component {
  public:
    // State (written by this component; read by tests)
    Ref<Car_Spoiler> spoilers;
    Ref<T_Shop> tShop;

    void SelectSpoiler(int id);
    void UpdateLocks();
    void spoilerbackbutton();

    std::string type_name() const override { return "T_SpoilerSelection"; }

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::garage
