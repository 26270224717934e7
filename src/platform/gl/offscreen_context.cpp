/*
 * Opens an OpenGL 3.3 core context through EGL without a window or surface. create goes through
 * display, API and context in turn, and each failing step puts its reason in why and returns null.
 * The context has to be current on the thread that makes GL calls, and GL objects made in it have
 * to be deleted before it is destroyed.
 */
#include "platform/gl/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace pitlane::gl {

namespace {

void* egl_lookup(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// eglGetError reports on the latest EGL call and resets the code, so this has to run straight
// after the failing call and before any eglTerminate.
std::string egl_error(const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (EGL error 0x%x)", static_cast<unsigned>(eglGetError()));
    return std::string(what) + buf;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& why) {
    // The platform display call is an extension, so it is fetched by name instead of being linked.
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) {
        why = "EGL has no platform displays";
        return nullptr;
    }
    EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = egl_error("no surfaceless EGL display");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        why = egl_error("EGL cannot bind desktop OpenGL");
        eglTerminate(display);
        return nullptr;
    }
    const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                            3,
                            EGL_CONTEXT_MINOR_VERSION,
                            3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                            EGL_NONE};
    // Configless: the renderer draws into framebuffers of its own, never to a surface.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (context == EGL_NO_CONTEXT) {
        why = egl_error("no OpenGL 3.3 core context");
        eglTerminate(display);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on the destructor
    // releases the context; the failures above clean up by hand.
    std::unique_ptr<OffscreenContext> out(new OffscreenContext);
    out->display_ = display;
    out->context_ = context;
    out->make_current();
    return out;
}

OffscreenContext::~OffscreenContext() {
    // Unbound first, because EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: EGL displays are process-wide, another context may be
    // made later, and unloading the driver would leave leak reports without names.
}

glapi::ProcLookup OffscreenContext::lookup() {
    return egl_lookup;
}

void OffscreenContext::make_current() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace pitlane::gl
