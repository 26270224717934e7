/*
 * Gives the function pointers of gl_api.h their storage and fills them by name. They start out
 * null, so load has to succeed before any GL call is made through them.
 */
#include "platform/gl/gl_api.h"

namespace pitlane::glapi {

#define PITLANE_GL_DEFINE(type, name) type name = nullptr;
PITLANE_GL_FUNCTIONS(PITLANE_GL_DEFINE)
#undef PITLANE_GL_DEFINE

bool load(ProcLookup lookup, std::string& missing) {
// Stops at the first name the lookup does not know, which leaves the pointers after it as they
// were.
#define PITLANE_GL_LOAD(type, name)               \
    name = reinterpret_cast<type>(lookup(#name)); \
    if (!name) {                                  \
        missing = #name;                          \
        return false;                             \
    }
    PITLANE_GL_FUNCTIONS(PITLANE_GL_LOAD)
#undef PITLANE_GL_LOAD
    return true;
}

}  // namespace pitlane::glapi
