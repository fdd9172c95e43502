/*
 * Tests ShaderProgram against a live GL context. It compiles and links vertex and fragment sources
 * and sets uniforms, including fields of struct arrays named by arrayUniformName. It binds
 * attribute locations before linking and logs compile and link failures through the log sink. The
 * fixture captures every logged message so tests can search the combined text. It unbinds any
 * program after each test. Later tests cover releasing shader objects and the fixed program table
 * filled by installFixedProgram and read by fixedProgram.
 */
#include "gpu/shader_program.h"

#include <string>
#include <vector>

#include "engine/log.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

// Declares attribute rq_Tangent so the attribute-binding test has something to bind.
constexpr const char* kVertex =
    "attribute vec3 rq_Tangent;\n"
    "varying vec3 tangent;\n"
    "void main() { tangent = rq_Tangent; gl_Position = ftransform(); }\n";
// Every uniform is used in main, so linking keeps them. The Light array serves the array-field
// setters.
constexpr const char* kFragment =
    "struct Light { vec4 position; vec2 cone; };\n"
    "uniform Light lights[4];\n"
    "uniform int count;\n"
    "uniform vec3 tint;\n"
    "uniform sampler2D image;\n"
    "varying vec3 tangent;\n"
    "void main() {\n"
    "  vec4 c = texture2D(image, lights[count].cone) + lights[count].position;\n"
    "  gl_FragColor = c + vec4(tint + tangent, 1.0);\n"
    "}\n";

// Collects what is logged while the test runs.
class ShaderProgramTest : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    setLogSink([this](const char* text) { messages.emplace_back(text); });
  }
  // Detaches the capture sink and unbinds any program before the next test.
  void TearDown() override {
    setLogSink({});
    ShaderProgram::useNone();
  }
  // Joins messages without separators, so a search can match text that was split across several
  // messages.
  std::string logged() const {
    std::string all;
    for (const auto& m : messages) all += m;
    return all;
  }
  std::vector<std::string> messages;
};

TEST_F(ShaderProgramTest, CompilesLinksAndSetsTheUniformsItDeclares) {
  ShaderProgram p;
  ASSERT_TRUE(p.compile(kVertex, kFragment)) << logged();
  EXPECT_NE(p.program, 0u);
  EXPECT_NE(p.vertexShader, 0u);
  EXPECT_NE(p.fragmentShader, 0u);
  p.use();
  const float v[4] = {1, 2, 3, 4};
  EXPECT_TRUE(p.setInt("count", 1));
  EXPECT_TRUE(p.setInt("image", 0));
  EXPECT_TRUE(p.setVec3("tint", v));
  EXPECT_TRUE(p.setArrayVec4("lights", "position", 2, v));
  EXPECT_TRUE(p.setArrayVec2("lights", "cone", 3, v));
  // A missing uniform, or a field the struct lacks, returns false without raising a GL error, as
  // the glGetError check below confirms.
  EXPECT_FALSE(p.setVec3("missing", v));
  EXPECT_FALSE(p.setArrayVec4("lights", "direction", 0, v));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  GLfloat read[4] = {};
  // Reads lights[2].position back; its fourth component should hold v[3] = 4.
  const GLint at = glx().glGetUniformLocationARB(p.program, "lights[2].position");
  glx().glGetUniformfvARB(p.program, at, read);
  EXPECT_EQ(read[3], 4.0f);
}

TEST_F(ShaderProgramTest, ArrayUniformNameIsArrayIndexField) {
  EXPECT_EQ(arrayUniformName("lights", "position", 3), "lights[3].position");
  EXPECT_EQ(arrayUniformName("lights", "spotInnerOuter", 12), "lights[12].spotInnerOuter");
}

TEST_F(ShaderProgramTest, AttributesAreBoundBeforeLinking) {
  ShaderProgram p;
  // rq_Tangent is bound to 6 before linking. rq_Binormal is not declared, so it has no location
  // (-1).
  ASSERT_TRUE(p.compile(kVertex, kFragment, {{"rq_Tangent", 6}})) << logged();
  EXPECT_EQ(p.attributeLocation("rq_Tangent"), 6);
  EXPECT_EQ(p.attributeLocation("rq_Binormal"), -1);
}

TEST_F(ShaderProgramTest, MissingSourceCreatesNothing) {
  ShaderProgram p;
  // A null source on either side returns false before anything is created or logged.
  EXPECT_FALSE(p.compile(nullptr, kFragment));
  EXPECT_FALSE(p.compile(kVertex, nullptr));
  EXPECT_EQ(p.program, 0u);
  EXPECT_EQ(p.vertexShader, 0u);
  EXPECT_TRUE(messages.empty());
}

struct FailureCase {
  const char* vertex;
  const char* fragment;
  const char* title;
  const char* code;  // the source title logged, or null
};

// Reuses the fixture's log capture for each parameter case.
class CompileFailure : public ShaderProgramTest,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CompileFailure, LogsTheDriverMessageAndLeavesNoProgram) {
  const FailureCase c = GetParam();
  ShaderProgram p;
  EXPECT_FALSE(p.compile(c.vertex, c.fragment));
  EXPECT_EQ(p.program, 0u);
  EXPECT_EQ(p.vertexShader, 0u);
  EXPECT_EQ(p.fragmentShader, 0u);
  const std::string text = logged();
  const size_t title = text.find(c.title);
  ASSERT_NE(title, std::string::npos) << text;
  // the driver's own message follows the title
  EXPECT_NE(text.find("error", title + std::string(c.title).size()), std::string::npos) << text;
  if (c.code) {
    EXPECT_NE(text.find(c.code), std::string::npos) << text;
  }
  p.use();  // an empty program leaves the fixed-function pipeline in place
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

// The three cases are an undeclared identifier in the vertex shader, a missing semicolon in the
// fragment shader, and a fragment shader without main, which compiles but fails to link.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompileFailure,
    ::testing::Values(
        FailureCase{"void main() { gl_Position = nonsense; }", kFragment,
                    "Vertex Shader Compile Error:\n", "Vertex Code:\n\n"},
        FailureCase{kVertex, "void main() { gl_FragColor = 1.0 }", "Fragment Shader Compile Error:\n",
                    "Fragment Code:\n\n"},
        FailureCase{kVertex, "void shade() { gl_FragColor = vec4(1.0); }", "Shader Link Error:\n",
                    nullptr}));

TEST_F(ShaderProgramTest, LongSourcesAreLoggedWholeInBoundedPieces) {
  std::string source = "void main() { gl_Position = ftransform(); }\n";
  while (source.size() < 16384) source += "// padding padding padding padding padding padding\n";
  source += "syntax error here\n";
  ShaderProgram p;
  EXPECT_FALSE(p.compile(source, kFragment));
  // Each logged piece stays under 4096 characters, yet the joined log holds the whole source.
  for (const auto& m : messages) EXPECT_LT(m.size(), 4096u);
  EXPECT_NE(logged().find(source), std::string::npos);
}

TEST_F(ShaderProgramTest, RecompileAndReleaseDeleteTheShaderObjects) {
  ShaderProgram p;
  ASSERT_TRUE(p.compile(kVertex, kFragment));
  const GLhandleARB oldVertex = p.vertexShader;
  // Compiling again replaces the shader objects.
  ASSERT_TRUE(p.compile(kVertex, kFragment));
  GLint deleted = 0;
  // the old object is gone, or at least flagged for deletion
  glx().glGetObjectParameterivARB(oldVertex, GL_OBJECT_DELETE_STATUS_ARB, &deleted);
  // Either the old handle is flagged for deletion, or querying it raises a GL error because it no
  // longer exists.
  EXPECT_TRUE(deleted != 0 || glGetError() != GL_NO_ERROR);
  // Drains the GL error queue so later checks start clean.
  while (glGetError() != GL_NO_ERROR) {
  }
  p.release();
  EXPECT_EQ(p.program, 0u);
  EXPECT_EQ(p.vertexShader, 0u);
  EXPECT_EQ(p.fragmentShader, 0u);
}

TEST_F(ShaderProgramTest, FixedTableHoldsOnlyLinkedPrograms) {
  releaseFixedPrograms();
  // The table is empty after release. Installing at 50 or at -1 is refused.
  for (int i : {-1, 0, 7, 49, 50}) EXPECT_EQ(fixedProgram(i), nullptr) << i;
  EXPECT_FALSE(installFixedProgram(50, ShaderProgram()));
  EXPECT_FALSE(installFixedProgram(-1, ShaderProgram()));

  ShaderProgram p;
  ASSERT_TRUE(p.compile(kVertex, kFragment));
  const GLhandleARB handle = p.program;
  // Moving the program into the table leaves p with handle 0, and the table keeps the same handle.
  EXPECT_TRUE(installFixedProgram(7, std::move(p)));
  EXPECT_EQ(p.program, 0u);
  ASSERT_NE(fixedProgram(7), nullptr);
  EXPECT_EQ(fixedProgram(7)->program, handle);

  // Installing an unlinked program succeeds but empties the slot, so fixedProgram(7) returns null.
  EXPECT_TRUE(installFixedProgram(7, ShaderProgram()));  // a failed compile
  EXPECT_EQ(fixedProgram(7), nullptr);
  releaseFixedPrograms();
}

}  // namespace
}  // namespace quib
