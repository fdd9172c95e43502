/*
 * Checks ensureGLReady and the extension lookup. ensureGLReady loads entry points, sets the
 * default front face, cull mode and lighting state, and reads the limits, then does nothing on
 * later calls. hasExtension and extensionListHas accept only whole words of the extension list and
 * log each failed lookup. LogCapture routes log lines into a vector for the life of the object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "support/gl_fixture.h"
#include "platform/extension_list.h"
#include "platform/gl.h"

namespace quib {
namespace {

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // Every logged text is appended to lines until the destructor resets the sink to an empty one.
    setLogSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~LogCapture() { setLogSink({}); }
};

TEST(GLReady, LoadsEntryPointsSetsDefaultStateAndLimits) {
  ASSERT_TRUE(test::ensureGLContext());
  ensureGLReady();
  EXPECT_TRUE(glReady());
  EXPECT_NE(glx().glBlendEquationEXT, nullptr);
  EXPECT_NE(glx().glUseProgramObjectARB, nullptr);
  EXPECT_NE(glx().glGenFramebuffersEXT, nullptr);
  EXPECT_NE(glx().glBlitFramebufferEXT, nullptr);

  GLint frontFace = 0, cullFace = 0, localViewer = 0, twoSide = 1;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
  EXPECT_EQ(frontFace, GL_CCW);
  EXPECT_EQ(cullFace, GL_BACK);
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  EXPECT_EQ(localViewer, GL_TRUE);
  EXPECT_EQ(twoSide, GL_FALSE);

  EXPECT_GE(glLimits().maxTextureSize, 2048);
  EXPECT_GE(glLimits().maxAnisotropy, 1.0f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLReady, SecondCallDoesNothing) {
  ASSERT_TRUE(test::ensureGLContext());
  ensureGLReady();
  glFrontFace(GL_CW);
  ensureGLReady();
  GLint frontFace = 0;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  // The second ensureGLReady leaves the clockwise front face alone; the test then restores the
  // default.
  EXPECT_EQ(frontFace, GL_CW);
  glFrontFace(GL_CCW);
}

TEST(HasExtension, MatchesWholeWordsOnly) {
  ASSERT_TRUE(test::ensureGLContext());
  const std::string list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // The first and the last word of the list, and a plain one in between.
  const std::string first = list.substr(0, list.find(' '));
  std::string trimmed = list;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  const std::string last = trimmed.substr(trimmed.rfind(' ') + 1);
  EXPECT_TRUE(hasExtension(first));
  EXPECT_TRUE(hasExtension(last));
  EXPECT_TRUE(hasExtension("GL_ARB_multitexture"));

  LogCapture capture;
  EXPECT_FALSE(hasExtension("GL_ARB_multi"));           // a prefix of a word
  EXPECT_FALSE(hasExtension("ARB_multitexture"));       // a suffix of a word
  EXPECT_FALSE(hasExtension("GL_QUIB_no_such_thing"));
  EXPECT_FALSE(hasExtension(""));
  // Four lines are expected from the four failing lookups, the third of them naming
  // GL_QUIB_no_such_thing.
  ASSERT_EQ(capture.lines.size(), 4u);
  EXPECT_EQ(capture.lines[2], "GL Extension Error: GL_QUIB_no_such_thing is not supported.\n");
}

TEST(HasExtension, RequiredExtensionsArePresentOnTheSoftwareRenderer) {
  ASSERT_TRUE(test::ensureGLContext());
  for (const char* name :
       {"GL_EXT_texture_filter_anisotropic", "GL_ARB_multitexture", "GL_ARB_texture_border_clamp",
        "GL_ARB_texture_mirrored_repeat", "GL_EXT_blend_subtract", "GL_ARB_texture_cube_map",
        "GL_ARB_vertex_buffer_object", "GL_EXT_stencil_wrap", "GL_ARB_shading_language_100",
        "GL_ARB_vertex_shader", "GL_ARB_fragment_shader", "GL_ARB_vertex_program"}) {
    EXPECT_TRUE(hasExtension(name)) << name;
  }
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

TEST(ExtensionList, WholeWordsIncludingTheLastWithoutATrailingBlank) {
  const char* list = "GL_A GL_AB GL_ABC_x GL_last";
  EXPECT_TRUE(extensionListHas(list, "GL_A"));
  EXPECT_TRUE(extensionListHas(list, "GL_AB"));
  EXPECT_TRUE(extensionListHas(list, "GL_last"));
  // "GL_ABC" is only a prefix of "GL_ABC_x", and "L_A" only a suffix of "GL_A", so neither counts
  // as a word.
  EXPECT_FALSE(extensionListHas(list, "GL_ABC"));
  EXPECT_FALSE(extensionListHas(list, "L_A"));
  EXPECT_FALSE(extensionListHas(list, "GL_las"));
  EXPECT_FALSE(extensionListHas(list, ""));
  // A null list matches nothing, and a trailing blank after the only word still allows a match.
  EXPECT_FALSE(extensionListHas(nullptr, "GL_A"));
  EXPECT_TRUE(extensionListHas("GL_only ", "GL_only"));
}

}  // namespace
}  // namespace quib
