// The execution context: what an execute function sees. The engine fills
// it immediately before each call; operators read parameters by slot and
// inputs from the per-kind tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bits.h"
#include "engine/vecmath.h"

namespace quib {

class OutputObject;
struct OperatorNode;

struct ExecutionContext {
  const uint32_t* currentValues = nullptr;
  // The text of the text parameter (slot 1) for this call: the node's own
  // block, or the script's replacement. For NullJPG, NullObj, NullUV and
  // NullTransform, the data block of their placeholder parameter. Null when
  // the class has neither.
  const std::string* text = nullptr;
  int inputCount = 0;  // effective inputs of all kinds
  // Outputs of the effective inputs, per kind, in input order. The tables
  // are cleared before each call; their sizes are the counts.
  std::vector<OutputObject*> bitmapInputs, textureInputs, objectListInputs, lightInputs,
      sceneInputs;
  // The executing node's output; only the field of its own kind is set.
  OutputObject* bitmapOutput = nullptr;
  OutputObject* textureOutput = nullptr;
  OutputObject* objectListOutput = nullptr;
  OutputObject* lightOutput = nullptr;
  OutputObject* sceneOutput = nullptr;
  OperatorNode* node = nullptr;  // the executing node

  int32_t intAt(int slot) const { return static_cast<int32_t>(currentValues[slot]); }
  uint32_t uintAt(int slot) const { return currentValues[slot]; }
  uint32_t colourAt(int slot) const { return currentValues[slot]; }
  float floatAt(int slot) const { return floatFromBits(currentValues[slot]); }
  Vec3 vectorAt(int slot) const { return {floatAt(slot), floatAt(slot + 1), floatAt(slot + 2)}; }
  const std::string& textParam() const {
    static const std::string empty;
    return text ? *text : empty;
  }

  void clearInputs() {
    inputCount = 0;
    bitmapInputs.clear();
    textureInputs.clear();
    objectListInputs.clear();
    lightInputs.clear();
    sceneInputs.clear();
  }
};

// The one process-wide context.
ExecutionContext& executionContext();

}  // namespace quib
