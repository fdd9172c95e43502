// The operator catalog: the 102 classes a document may name, with their
// parameters and value slots. Class names, parameter order, types and slots
// are part of the document format.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

struct ExecutionContext;
using ExecuteFn = void (*)(ExecutionContext& context);

// The shared execute function that does nothing.
void executeNothing(ExecutionContext& context);

enum ParamType : int8_t {
  kParamColour = 0,
  kParamInteger = 1,
  kParamFloat = 2,
  kParamText = 3,
  kParamVector = 4,
  kParamPlaceholder = 5,
};

int slotsOfType(int8_t type);  // 1, or 3 for vectors

enum OutputKind : int32_t {
  kOutputFetch = -1,
  kOutputNone = 0,
  kOutputTexture = 1,
  kOutputCamera = 8,
  kOutputBitmap = 16,
  kOutputScene = 32,
  kOutputObjectList = 128,
  kOutputLight = 256,
};

enum OutputLifetime : int32_t { kLifetimeKeep = 1, kLifetimeRebuild = 2 };

enum NodeRole : int32_t { kRoleNormal = 0, kRoleSelector = 1, kRoleStore = 2, kRoleFetch = 3 };

struct ParamDesc {
  int8_t type = 0;
  int8_t slot = 0;
  std::string name;
  uint32_t firstReference = 0;   // integer or float bits by type; unused by the player
  uint32_t secondReference = 0;  // for text parameters: 1 file content, 0 script-visible
};

struct OperatorClass {
  ExecuteFn execute = nullptr;
  int8_t slotCount = 0;
  int32_t outputKind = 0;
  int32_t outputLifetime = 0;
  int32_t timeChannel = 0;
  int32_t role = 0;
  int32_t subsystem = 0;  // which subsystem's operator family does the work; 2 = nothing
  // Copies its inputs' bitmaps into GL and keeps nothing of them, so a
  // bitmap only it reads may be let go of once it has run.
  bool uploadsInputs = false;
  std::vector<ParamDesc> params;
  std::string name;

  const ParamDesc* findParam(std::string_view paramName) const;
  bool hasTextParam() const;  // a text parameter in second place (slot 1)
};

class OperatorRegistry {
 public:
  static constexpr int kCapacity = 256;

  // Fills positions 1 to 102 and sets classCount to 102; position 0 and
  // 103 onwards stay empty. Classes the catalog gives no work (subsystem 2)
  // start with executeNothing; the others stay unbound (null) until their
  // operator family binds them.
  void build();

  // Exact, case-sensitive search of positions 1 .. classCount - 1;
  // 1 (the store class) when nothing matches.
  int findClass(std::string_view name) const;

  // Binds an execute function to every position with that name. Returns
  // false for a name the catalog does not have.
  bool bind(std::string_view name, ExecuteFn execute, bool uploadsInputs = false);

  const OperatorClass& at(int position) const { return classes_[position]; }
  OperatorClass& at(int position) { return classes_[position]; }
  int classCount() const { return classCount_; }

 private:
  std::array<OperatorClass, kCapacity> classes_{};
  int classCount_ = 0;
};

// One row of an operator family's registration table.
struct OperatorBinding {
  const char* name;
  ExecuteFn execute;
  bool uploadsInputs = false;  // see OperatorClass
};

// Binds every row of a family's table; a name the catalog lacks is logged
// with the family's name, and the result is then false.
template <size_t N>
bool bindOperators(OperatorRegistry& registry, const OperatorBinding (&table)[N],
                   const char* family) {
  return bindOperators(registry, table, N, family);
}
bool bindOperators(OperatorRegistry& registry, const OperatorBinding* table, size_t count,
                   const char* family);

}  // namespace quib
