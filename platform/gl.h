// OpenGL for the whole program: include this, never the system GL headers.
// GL 1.x functions are called directly; extension functions through the
// table glx(), filled by ensureGLReady() through SDL's proc lookup.
#pragma once
// GL_GLEXT_LEGACY keeps gl.h from including its own glext.h, so the glext.h included next supplies
// the extension prototypes and PFN types. The macro is undefined straight after, so it affects
// only gl.h.
#define GL_GLEXT_LEGACY 1
#include <GL/gl.h>
#undef GL_GLEXT_LEGACY
#include <GL/glext.h>
#include <GL/glu.h>

#include <string>

namespace quib {

// The extension entry points, in the order they are looked up.
#define QUIB_GL_ENTRY_POINTS(X)                                            \
  X(PFNGLBLENDEQUATIONEXTPROC, glBlendEquationEXT)                         \
  X(PFNGLBINDPROGRAMARBPROC, glBindProgramARB)                             \
  X(PFNGLPROGRAMSTRINGARBPROC, glProgramStringARB)                         \
  X(PFNGLPROGRAMLOCALPARAMETER4FARBPROC, glProgramLocalParameter4fARB)     \
  X(PFNGLPROGRAMENVPARAMETER4FARBPROC, glProgramEnvParameter4fARB)         \
  X(PFNGLVERTEXATTRIB3FVARBPROC, glVertexAttrib3fvARB)                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, glEnableVertexAttribArrayARB)     \
  X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, glDisableVertexAttribArrayARB)   \
  X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB)               \
  X(PFNGLISPROGRAMARBPROC, glIsProgramARB)                                 \
  X(PFNGLGETPROGRAMIVARBPROC, glGetProgramivARB)                           \
  X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB)                           \
  X(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB)                           \
  X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB)                         \
  X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB)             \
  X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB)                           \
  X(PFNGLDETACHOBJECTARBPROC, glDetachObjectARB)                           \
  X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB)                             \
  X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB)                   \
  X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)           \
  X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)                               \
  X(PFNGLUNIFORM1IARBPROC, glUniform1iARB)                                 \
  X(PFNGLUNIFORM1FARBPROC, glUniform1fARB)                                 \
  X(PFNGLUNIFORM2FVARBPROC, glUniform2fvARB)                               \
  X(PFNGLUNIFORM3FVARBPROC, glUniform3fvARB)                               \
  X(PFNGLUNIFORM4FVARBPROC, glUniform4fvARB)                               \
  X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB)               \
  X(PFNGLGETATTRIBLOCATIONARBPROC, glGetAttribLocationARB)                 \
  X(PFNGLBINDATTRIBLOCATIONARBPROC, glBindAttribLocationARB)               \
  X(PFNGLGETUNIFORMFVARBPROC, glGetUniformfvARB)                           \
  X(PFNGLGETUNIFORMIVARBPROC, glGetUniformivARB)                           \
  X(PFNGLVERTEXATTRIBPOINTERARBPROC, glVertexAttribPointerARB)             \
  X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                         \
  X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)             \
  X(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB)                     \
  X(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fvARB)                   \
  X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                               \
  X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)                         \
  X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                               \
  X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                               \
  X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB)                         \
  X(PFNGLMAPBUFFERARBPROC, glMapBufferARB)                                 \
  X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB)                             \
  X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)                     \
  X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT)               \
  X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)                     \
  X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)                   \
  X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT)             \
  X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)                   \
  X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)             \
  X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT)     \
  X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)           \
  X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)       \
  X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, glGetRenderbufferParameterivEXT) \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC, glRenderbufferStorageMultisampleEXT) \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLECOVERAGENVPROC, glRenderbufferStorageMultisampleCoverageNV) \
  X(PFNGLBLITFRAMEBUFFEREXTPROC, glBlitFramebufferEXT)                     \
  X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                   \
  X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                             \
  X(PFNGLBINDSAMPLERPROC, glBindSampler)                                   \
  X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                       \
  X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)

// One function-pointer field per entry of QUIB_GL_ENTRY_POINTS, named exactly like the GL
// function, so calls read glx().glBindBufferARB(...). Every field starts null; ensureGLReady fills
// in the ones the driver offers and leaves the rest null, which is why GLBuffer and NearestSampler
// test a field before calling it.
struct GLExtensions {
// Expands each X(type, name) into a null-initialised member; X(PFNGLBINDSAMPLERPROC,
// glBindSampler) becomes "PFNGLBINDSAMPLERPROC glBindSampler = nullptr;".
#define QUIB_GL_DECLARE(type, name) type name = nullptr;
  // The same list drives this declaration and the lookup loop in gl.cpp, so adding one X line both
  // declares a field and loads it, and the two cannot drift apart.
  QUIB_GL_ENTRY_POINTS(QUIB_GL_DECLARE)
#undef QUIB_GL_DECLARE
};

// Limits read once by ensureGLReady().
struct GLLimits {
  // From GL_MAX_TEXTURE_SIZE; stays 0 if the query fails, since a failing glGet leaves the value
  // untouched.
  int maxTextureSize = 0;
  // The largest anisotropy the context allows. The default 1.0, meaning no anisotropy, stays when
  // the anisotropic-filtering query raises an error.
  float maxAnisotropy = 1.0f;
  // From GL_MAX_SAMPLES_EXT; 0 when the context does not know the query.
  int maxSamples = 0;
  // The NV coverage-mode count; 0 where the context does not know the query.
  int coverageModes = 0;
};

// The table inside the process-wide state. Before ensureGLReady has run every field is null, so
// callers either run after it or test the pointer first.
GLExtensions& glx();
// A read-only view of the limits. It holds the defaults until ensureGLReady has run.
const GLLimits& glLimits();

// The one-time GL set-up, run by the first drawing operator that executes:
// entry points, required extensions, default state, swap interval. Needs a
// current context.
void ensureGLReady();
// True once ensureGLReady has finished, even when some entry points or extensions were missing; it
// does not mean that every field of glx() is set.
bool glReady();
// Looks the name up as a whole word in the current context's GL_EXTENSIONS string, so it needs a
// current context. It logs an error line for each name it does not find.
bool hasExtension(const std::string& name);

}  // namespace quib
