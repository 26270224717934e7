// An OpenGL 3.3 core context with no window: Mesa's surfaceless EGL platform (software
// rendering works without a display or a GPU). Tests and the render benchmark draw through it
// into the renderer's own framebuffer.
#pragma once

#include <memory>
#include <string>

#include "platform/gl/gl_api.h"

namespace pitlane::gl {

class OffscreenContext {
  public:
    // Makes the context current; null with `why` filled when EGL cannot give one.
    static std::unique_ptr<OffscreenContext> create(std::string& why);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    static glapi::ProcLookup lookup();
    void make_current();

  private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace pitlane::gl
