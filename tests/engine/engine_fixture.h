// A small world for engine tests: the catalog, nodes made by class name,
// a recording execute function and fake services.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/context.h"
#include "engine/node.h"
#include "engine/output.h"
#include "engine/services.h"
#include "engine/time_channels.h"

namespace quib::testing {

// What one execute call saw.
struct ExecuteRecord {
  // Each record is filled while execute runs, from the node and the context as they are at that
  // moment.
  std::string label;
  int inputCount = 0;
  size_t bitmapInputs = 0, textureInputs = 0, objectListInputs = 0;
  bool inputsChanged = false;
  // Set only for bitmap, texture and object-list nodes; any other output kind leaves it null.
  OutputObject* output = nullptr;
  std::string text;
  bool hadText = false;
  // The node's slotCount current values as execute saw them.
  std::vector<uint32_t> values;
};

inline std::vector<ExecuteRecord>& executeLog() {
  // One log is shared by every node and every test; SetUp and frame clear it, so a test reads only
  // what has run since.
  static std::vector<ExecuteRecord> records;
  return records;
}

// make installs this as each node's execute function, so the log lists nodes in the order they
// ran.
inline void recordExecute(ExecutionContext& c) {
  ExecuteRecord r;
  r.label = c.node->label;
  r.inputCount = c.inputCount;
  r.bitmapInputs = c.bitmapInputs.size();
  r.textureInputs = c.textureInputs.size();
  r.objectListInputs = c.objectListInputs.size();
  r.inputsChanged = c.node->inputsChanged;
  switch (c.node->outputKind) {
    case kOutputBitmap: r.output = c.bitmapOutput; break;
    case kOutputTexture: r.output = c.textureOutput; break;
    case kOutputObjectList: r.output = c.objectListOutput; break;
    default: break;
  }
  // hadText tells a null text apart from an empty one.
  r.hadText = c.text != nullptr;
  if (c.text) r.text = *c.text;
  r.values.assign(c.currentValues, c.currentValues + c.node->slotCount);
  executeLog().push_back(r);
}

struct CountingProgress : ProgressService {
  int executes = 0;
  int total = -1;
  int clockRestarts = 0;
  void setTotal(int t) override { total = t; }
  void nodeAboutToExecute() override { ++executes; }
  void restartClock() override { ++clockRestarts; }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalog is built first so that make can look classes up; the shared registries are then
    // reset so no store, maker or channel carries over from another test.
    registry.build();
    storeRegistry().reset();
    outputKinds().reset();
    services().reset();
    timeChannels().reset();
    executeLog().clear();
    // The counting progress service is attached after the services are reset.
    services().progress = &progress;
  }
  void TearDown() override {
    nodes.clear();
    storeRegistry().reset();
    outputKinds().reset();
    services().reset();
    timeChannels().reset();
  }

  OperatorNode& make(const char* className, const std::string& label) {
    int position = registry.findClass(className);
    // Fails the test if the lookup found a different class from the one asked for.
    EXPECT_EQ(registry.at(position).name, className);
    nodes.push_back(OperatorNode::create(registry.at(position), position));
    OperatorNode& node = *nodes.back();
    node.label = label;
    node.execute = recordExecute;
    return node;
  }

  std::vector<std::string> executedLabels() const {
    std::vector<std::string> labels;
    for (const ExecuteRecord& r : executeLog()) labels.push_back(r.label);
    return labels;
  }

  const ExecuteRecord* lastRecordOf(const std::string& label) const {
    for (auto it = executeLog().rbegin(); it != executeLog().rend(); ++it)
      if (it->label == label) return &*it;
    return nullptr;
  }

  // One player frame: invalidate the root, then update it.
  void frame(OperatorNode& root) {
    executeLog().clear();
    root.invalidate();
    root.update();
  }

  // A single default key of integer type on one parameter is enough to mark the node animated, and
  // computeAnimated passes that on to the nodes downstream.
  static void animate(OperatorNode& node, int param = 0) {
    Keyframe k;
    node.params[param].keyframeType = kKeysInteger;
    node.params[param].keys = {k};
    node.computeAnimated();
  }

  OperatorRegistry registry;
  std::vector<std::unique_ptr<OperatorNode>> nodes;
  CountingProgress progress;
};

}  // namespace quib::testing
