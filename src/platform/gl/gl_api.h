// The OpenGL 3.3 core functions the renderer uses, loaded at run time through whatever lookup
// the context's creator provides (SDL_GL_GetProcAddress, eglGetProcAddress). No system GL
// prototypes are declared, so nothing here clashes with another GL header.
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace pitlane::glapi {

using ProcLookup = void* (*)(const char* name);

#define PITLANE_GL_FUNCTIONS(X)                                                  \
    X(PFNGLGETSTRINGPROC, glGetString)                                           \
    X(PFNGLGETERRORPROC, glGetError)                                             \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                       \
    X(PFNGLVIEWPORTPROC, glViewport)                                             \
    X(PFNGLSCISSORPROC, glScissor)                                               \
    X(PFNGLENABLEPROC, glEnable)                                                 \
    X(PFNGLDISABLEPROC, glDisable)                                               \
    X(PFNGLCLEARPROC, glClear)                                                   \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                         \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                         \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                           \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                             \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                           \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                   \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                       \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                         \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                         \
    X(PFNGLFINISHPROC, glFinish)                                                 \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                       \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                 \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                       \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                         \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                   \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                   \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                 \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                   \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                         \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                   \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                         \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)               \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                       \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                 \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f)                                 \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f)                                 \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                       \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                             \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                     \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                         \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                       \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                           \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                   \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                         \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                           \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                           \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                           \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                           \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                           \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                             \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                     \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                 \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                               \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                             \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                       \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                       \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                         \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                   \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                         \
    X(PFNGLENDQUERYPROC, glEndQuery)                                             \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)

// Declares without defining, so all users share the single set of pointers in gl_api.cpp, and one
// load serves them all. Loading again through another lookup replaces the pointers for everyone,
// not just for the caller. Because the names sit in pitlane::glapi, a source file that says using
// namespace glapi can write glClear(...) as if it were an ordinary function, while the call goes
// through the pointer.
#define PITLANE_GL_DECLARE(type, name) extern type name;
// Expands to one extern line per row. The helper macro is dropped right after, but
// PITLANE_GL_FUNCTIONS has to stay defined, since gl_api.cpp expands it twice more, once to define
// the pointers and once to load them. The names do not collide with glcorearb.h, which declares
// prototypes only when GL_GLEXT_PROTOTYPES is defined.
PITLANE_GL_FUNCTIONS(PITLANE_GL_DECLARE)
#undef PITLANE_GL_DECLARE

// Fills every pointer; false with `missing` naming the first function the lookup lacked.
bool load(ProcLookup lookup, std::string& missing);

}  // namespace pitlane::glapi
