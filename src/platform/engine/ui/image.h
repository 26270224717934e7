// Image: a UI graphic that shows a sprite, whole or filled part of the way.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/graphic.h"

namespace pitlane {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    Sprite sprite;
    ImageType image_type = ImageType::Simple;
    FillMethod fill_method = FillMethod::Horizontal;
    int fill_origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    std::string type_name() const override { return "Image"; }
    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float f) { fill_amount_ = clamp01(f); }
    void set_sprite(Sprite s) { sprite = std::move(s); }

  protected:
    void build_vertices(std::vector<UiVertex>& out) const override;

  private:
    float fill_amount_ = 1;
};

}  // namespace pitlane
