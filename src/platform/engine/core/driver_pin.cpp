/*
 * Looks through the shared objects loaded at the time of the call, picks graphics and D-Bus ones
 * by parts of their file names, and reopens each so that it can no longer be unloaded.
 */
#include "platform/engine/core/driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace pitlane {

void pin_driver_libraries() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part :
                 {"_dri.so", "libgallium", "libGLX_mesa", "libEGL_mesa", "libLLVM", "libdbus",
                  "libglapi", "libGL.so", "libGLX.so", "libEGL.so"}) {
                if (name.find(part) != std::string::npos) {
                    static_cast<std::vector<std::string>*>(data)->push_back(name);
                    break;
                }
            }
            return 0;
        },
        &names);
    // RTLD_NOLOAD brings in nothing new; RTLD_NODELETE keeps the library mapped even after its
    // last dlclose.
    for (const std::string& n : names) dlopen(n.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace pitlane
