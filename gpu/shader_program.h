// One linked GLSL program (ARB shader objects) with its uniform and
// attribute setters, and the process-wide table of fixed programs that
// plain shaders and post-processing passes refer to by index.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl.h"

namespace quib {

// A vertex attribute bound to a fixed location before linking.
struct AttributeBinding {
  const char* name;
  int32_t location;
};

class ShaderProgram {
 public:
  GLhandleARB program = 0, vertexShader = 0, fragmentShader = 0;  // 0 when empty

  ShaderProgram() = default;
  ~ShaderProgram() { release(); }
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ShaderProgram(ShaderProgram&& other) noexcept { *this = std::move(other); }
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;

  // Compiles both sources and links them, binding the attributes first.
  // A missing source, a compile error or a link error is logged with the
  // driver's message and leaves the wrapper empty; the result says so.
  bool compile(const char* vertexSource, const char* fragmentSource,
               const std::vector<AttributeBinding>& attributes = {});
  bool compile(const std::string& vertexSource, const std::string& fragmentSource,
               const std::vector<AttributeBinding>& attributes = {}) {
    return compile(vertexSource.c_str(), fragmentSource.c_str(), attributes);
  }
  // Deletes the program and both shader objects.
  void release();
  bool linked() const { return program != 0; }

  void use() const;
  static void useNone();

  // False, setting nothing, when the program has no such uniform.
  bool setInt(const char* name, int32_t value) const;
  bool setVec2(const char* name, const float* values) const;
  bool setVec3(const char* name, const float* values) const;
  bool setVec4(const char* name, const float* values) const;
  // The uniform arrayName[index].field, e.g. lights[2].position.
  bool setArrayVec2(const char* arrayName, const char* field, int32_t index,
                    const float* values) const;
  bool setArrayVec4(const char* arrayName, const char* field, int32_t index,
                    const float* values) const;
  // -1 when the program has no such attribute.
  int32_t attributeLocation(const char* name) const;

 private:
  GLint uniformLocation(const char* name) const;
};

// The name arrayName[index].field of a uniform in an array of records.
std::string arrayUniformName(const char* arrayName, const char* field, int32_t index);

// The fixed-program table: kFixedProgramCount entries, each available only
// once a linked program was installed in it; empty at start-up.
inline constexpr int kFixedProgramCount = 50;
// The program at index, null when out of range or not available.
ShaderProgram* fixedProgram(int index);
// Takes a program into the table; an unlinked one leaves the entry
// unavailable. False when the index is out of range.
bool installFixedProgram(int index, ShaderProgram&& program);
// Empties the table (with the context current, before it goes).
void releaseFixedPrograms();

}  // namespace quib
