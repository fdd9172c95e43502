// Operator nodes and their demand-driven evaluation.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/output.h"

namespace quib {

struct Keyframe {
  int32_t time = 0;          // in frames of the node's time channel
  uint32_t words[4] = {};    // value words; word 3 unused
};

enum KeyframeType : int8_t {
  kKeysNone = 0,
  kKeysInteger = 1,
  kKeysFloat = 11,
  kKeysColour = 21,
  kKeysVector = 31,
};

struct NodeParam {
  int8_t type = 0;
  int8_t slot = 0;
  std::string name;
  uint32_t textFlag = 0;  // text parameters: 1 file content, 0 script-visible
  int8_t keyframeType = 0;
  std::vector<Keyframe> keys;
};

struct OperatorNode {
  const OperatorClass* opClass = nullptr;
  int classPosition = 0;
  bool valid = false;
  bool inputsChanged = false;
  bool animated = false;        // keyframes or a script change it over time
  bool inputsAnimated = false;  // something upstream is animated
  int role = 0;
  OperatorNode* storeNode = nullptr;
  int changeCounter = 0;
  int lastConsumed = -1;
  std::vector<OperatorNode*> inputs;
  std::vector<OperatorNode*> dependents;
  std::vector<OperatorNode*> effectiveInputs;
  // Class slots plus 16 spare slots each, zero-filled at creation. A text
  // parameter's slot keeps the document's raw word; its text lives in
  // baseText.
  std::vector<uint32_t> baseValues;
  std::vector<uint32_t> currentValues;
  int slotCount = 0;
  int timeChannel = 0;
  std::vector<NodeParam> params;
  ExecuteFn execute = nullptr;
  std::unique_ptr<OutputObject> output;
  int outputKind = 0;
  int outputLifetime = 0;
  bool scriptEnabled = false;
  std::string script;   // empty: no script
  bool hasText = false;  // the class has a text (or placeholder data) block
  std::string baseText;  // the text parameter's block, owned by the node
  std::vector<int32_t> inputIndices;  // read by the loader, used for linking
  std::string label;     // the document's label, for diagnostics and --export-node
  bool evaluating = false;  // on the evaluation stack: a second update is a loop
  bool walkMark = false;    // scratch flag of the downstream walks

  // Deeper update chains than this are cut (logged, the node keeps its last
  // output): store junctions can chain nodes the loader's checks do not see.
  static constexpr int kMaxEvaluationDepth = 1024;

  OperatorNode() = default;
  OperatorNode(const OperatorNode&) = delete;
  OperatorNode& operator=(const OperatorNode&) = delete;
  ~OperatorNode();

  static std::unique_ptr<OperatorNode> create(const OperatorClass& cls, int position);

  void addInput(OperatorNode* p);
  void recomputeInputsAnimated();
  void computeAnimated();
  void update(int depth = 0);
  void invalidate() { valid = false; }
  void evaluate(int depth = 0);
  void gatherInputs(int depth = 0);
  void destroy();

  const NodeParam* findParam(const std::string& name) const;

 private:
  std::unique_ptr<std::string> applyValues();
  void finishEvaluation(const std::string* scriptText);
  void updateSelectedInput(int depth);
  void appendEffectiveInput(OperatorNode& q);
  void dropInputsBeingEvaluated();
  void ensureOutput();
  void runExecute(const std::string* text);
  void executeGuarded(ExecutionContext& context);
};

// Named junctions: a fetch node hands the inputs of the store node it names
// to its consumers.
class StoreRegistry {
 public:
  void registerNode(const std::string& name, OperatorNode* node);
  OperatorNode* find(const std::string& name) const;  // first registered wins
  void remove(OperatorNode* node);
  void reset() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    OperatorNode* node;
  };
  std::vector<Entry> entries_;
};

StoreRegistry& storeRegistry();

}  // namespace quib
