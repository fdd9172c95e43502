/*
 * Compiles and links GLSL programs through the ARB shader-object entry points and keeps a
 * process-wide table of fixed programs. compile builds the vertex stage first and the fragment
 * stage only if that succeeded, then binds attribute locations before linking. On any failure it
 * logs the driver's message, and the source for compile errors, then releases every object so the
 * program is left empty. Uniform setters look the name up on each call and return false when there
 * is no program or no such uniform. The fixed table owns its programs through unique_ptr and hands
 * out only linked ones.
 */
#include "gpu/shader_program.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/log.h"

namespace quib {

namespace {

constexpr GLsizei kInfoLogLimit = 10000;
constexpr int kLogPiece = 4000;  // below the log's own 4095-character bound

// Texts longer than one log message (sources, driver logs) go out in
// pieces, so nothing is cut and no buffer is overrun.
void logLong(const char* title, const std::string& text, const char* tail) {
  log("%s", title);
  // Example: a 9 000-character text goes out as 4 000, 4 000 and 1 000 characters; an empty text
  // logs only the title and the tail.
  for (size_t at = 0; at < text.size(); at += kLogPiece) {
    const size_t n = std::min(text.size() - at, size_t(kLogPiece));
    log("%.*s", int(n), text.data() + at);
  }
  log("%s", tail);
}

std::string infoLog(GLhandleARB object) {
  // The buffer is sized to the limit first, then cut to the length the driver reports, clamped to
  // 0..kInfoLogLimit.
  std::string text(size_t(kInfoLogLimit), '\0');
  GLsizei length = 0;
  glx().glGetInfoLogARB(object, kInfoLogLimit, &length, text.data());
  text.resize(size_t(std::clamp(length, 0, kInfoLogLimit)));
  return text;
}

bool objectStatus(GLhandleARB object, GLenum which) {
  GLint status = 0;
  glx().glGetObjectParameterivARB(object, which, &status);
  return status != 0;
}

struct Stage {
  GLenum type;
  const char* errorTitle;
  const char* codeTitle;
};

constexpr Stage kVertexStage{GL_VERTEX_SHADER_ARB, "Vertex Shader Compile Error:\n",
                             "Vertex Code:\n\n"};
constexpr Stage kFragmentStage{GL_FRAGMENT_SHADER_ARB, "Fragment Shader Compile Error:\n",
                               "Fragment Code:\n\n"};

// A compiled shader object, or 0 after logging the driver's message.
GLhandleARB compileStage(const Stage& stage, const char* source) {
  GLhandleARB shader = glx().glCreateShaderObjectARB(stage.type);
  glx().glShaderSourceARB(shader, 1, &source, nullptr);
  glx().glCompileShaderARB(shader);
  // On failure the object is deleted here, so the caller gets 0 and owns nothing.
  if (objectStatus(shader, GL_OBJECT_COMPILE_STATUS_ARB)) return shader;
  logLong(stage.errorTitle, infoLog(shader), "\n");
  logLong(stage.codeTitle, source, "\n\n");
  glx().glDeleteObjectARB(shader);
  return 0;
}

}  // namespace

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  // Self-move does nothing; otherwise this program's objects are deleted before other's are taken,
  // and other is left with all handles 0.
  if (this != &other) {
    release();
    program = std::exchange(other.program, 0);
    vertexShader = std::exchange(other.vertexShader, 0);
    fragmentShader = std::exchange(other.fragmentShader, 0);
  }
  return *this;
}

bool ShaderProgram::compile(const char* vertexSource, const char* fragmentSource,
                            const std::vector<AttributeBinding>& attributes) {
  // Null sources return before release, so the current program stays as it was.
  if (!vertexSource || !fragmentSource) return false;
  release();
  if (!glx().glCreateProgramObjectARB) {
    log("Shader Error: the context has no GLSL programs.\n");
    return false;
  }
  vertexShader = compileStage(kVertexStage, vertexSource);
  // The fragment stage is skipped after a vertex failure, so only the first error is logged.
  if (vertexShader) fragmentShader = compileStage(kFragmentStage, fragmentSource);
  if (!vertexShader || !fragmentShader) {
    release();
    return false;
  }
  program = glx().glCreateProgramObjectARB();
  glx().glAttachObjectARB(program, vertexShader);
  glx().glAttachObjectARB(program, fragmentShader);
  // Attribute locations take effect only at link, so they are bound before glLinkProgramARB.
  for (const AttributeBinding& a : attributes)
    glx().glBindAttribLocationARB(program, GLuint(a.location), a.name);
  glx().glLinkProgramARB(program);
  if (objectStatus(program, GL_OBJECT_LINK_STATUS_ARB)) return true;
  logLong("Shader Link Error:\n", infoLog(program), "\n");
  release();
  return false;
}

void ShaderProgram::release() {
  // Each handle is deleted only when non-zero and is always zeroed, so release can be called again
  // safely on an empty program.
  for (GLhandleARB* handle : {&program, &vertexShader, &fragmentShader}) {
    if (*handle) glx().glDeleteObjectARB(*handle);
    *handle = 0;
  }
}

void ShaderProgram::use() const { glx().glUseProgramObjectARB(program); }

void ShaderProgram::useNone() {
  // Unlike use, the entry point is checked, so this can be called on a context without GLSL
  // programs.
  if (glx().glUseProgramObjectARB) glx().glUseProgramObjectARB(0);
}

GLint ShaderProgram::uniformLocation(const char* name) const {
  // An empty program returns -1 without a GL call; every setter treats -1 as an absent uniform.
  if (!program) return -1;
  return glx().glGetUniformLocationARB(program, name);
}

bool ShaderProgram::setInt(const char* name, int32_t value) const {
  const GLint at = uniformLocation(name);
  if (at < 0) return false;
  glx().glUniform1iARB(at, value);
  return true;
}

bool ShaderProgram::setVec2(const char* name, const float* values) const {
  const GLint at = uniformLocation(name);
  if (at < 0) return false;
  glx().glUniform2fvARB(at, 1, values);
  return true;
}

bool ShaderProgram::setVec3(const char* name, const float* values) const {
  const GLint at = uniformLocation(name);
  if (at < 0) return false;
  glx().glUniform3fvARB(at, 1, values);
  return true;
}

bool ShaderProgram::setVec4(const char* name, const float* values) const {
  const GLint at = uniformLocation(name);
  if (at < 0) return false;
  glx().glUniform4fvARB(at, 1, values);
  return true;
}

std::string arrayUniformName(const char* arrayName, const char* field, int32_t index) {
  // Example: ("lights", "colour", 2) gives "lights[2].colour".
  return std::string(arrayName) + "[" + std::to_string(index) + "]." + field;
}

bool ShaderProgram::setArrayVec2(const char* arrayName, const char* field, int32_t index,
                                 const float* values) const {
  return setVec2(arrayUniformName(arrayName, field, index).c_str(), values);
}

bool ShaderProgram::setArrayVec4(const char* arrayName, const char* field, int32_t index,
                                 const float* values) const {
  return setVec4(arrayUniformName(arrayName, field, index).c_str(), values);
}

int32_t ShaderProgram::attributeLocation(const char* name) const {
  if (!program) return -1;
  return glx().glGetAttribLocationARB(program, name);
}

// The fixed-program table.

namespace {

std::array<std::unique_ptr<ShaderProgram>, kFixedProgramCount>& fixedTable() {
  static std::array<std::unique_ptr<ShaderProgram>, kFixedProgramCount> table;
  return table;
}

bool inTable(int index) { return index >= 0 && index < kFixedProgramCount; }

}  // namespace

ShaderProgram* fixedProgram(int index) {
  if (!inTable(index)) return nullptr;
  ShaderProgram* entry = fixedTable()[size_t(index)].get();
  // Empty or unlinked slots read as null, so callers need only a null check.
  return entry && entry->linked() ? entry : nullptr;
}

bool installFixedProgram(int index, ShaderProgram&& program) {
  if (!inTable(index)) return false;
  auto& entry = fixedTable()[size_t(index)];
  // An unlinked program clears the slot instead of being stored; only the index check decides the
  // return value.
  if (program.linked())
    entry = std::make_unique<ShaderProgram>(std::move(program));
  else
    entry.reset();
  return true;
}

void releaseFixedPrograms() {
  // Empties every slot; fixedProgram then reports each one missing, so installPostProcessPrograms
  // builds the pass programs again.
  for (auto& entry : fixedTable()) entry.reset();
}

}  // namespace quib
