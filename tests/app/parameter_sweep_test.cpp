// Every parameter of every bound class set to the extremes a hostile
// document can write (0, -1, INT32_MIN, INT32_MAX, NaN, +-infinity), one
// parameter at a time and all at once, and evaluated over small inputs of
// every kind. Run under the sanitizers it finds overflow, float-to-int
// conversions out of range and reads outside buffers; here it checks that
// every evaluation ends.
#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/operators.h"
#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/memory_budget.h"
#include "engine/node.h"
#include "engine/output.h"
#include "engine/services.h"
#include "engine/time_channels.h"
#include "platform/gl.h"
#include "support/cost_only.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

struct Extreme {
  const char* name;
  uint32_t bits;
};

const Extreme kExtremes[] = {
    {"0", 0u},
    {"-1", 0xFFFFFFFFu},
    {"INT32_MIN", 0x80000000u},
    {"INT32_MAX", 0x7FFFFFFFu},
    {"NaN", bitsFromFloat(std::numeric_limits<float>::quiet_NaN())},
    {"+inf", bitsFromFloat(std::numeric_limits<float>::infinity())},
    {"-inf", bitsFromFloat(-std::numeric_limits<float>::infinity())},
};

uint32_t sweptBits(const OperatorClass& cls, const NodeParam& p, uint32_t bits) {
  return test::costOnlyStandIn(cls.name, p.name, bits);
}

// The GL state an operator may change only for the time it draws: the
// viewport, the scissor, the framebuffers bound and the matrix stacks.
struct GLFrameState {
  GLint viewport[4] = {}, scissorBox[4] = {};
  GLboolean scissorTest = GL_FALSE;
  GLint drawFramebuffer = 0, readFramebuffer = 0, matrixMode = 0;
  GLint modelviewDepth = 0, projectionDepth = 0, textureDepth = 0;

  static GLFrameState current() {
    GLFrameState s;
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.textureDepth);
    return s;
  }

  std::string differences(const GLFrameState& after) const {
    std::string d;
    auto four = [&](const char* name, const GLint* a, const GLint* b) {
      if (std::equal(a, a + 4, b)) return;
      char text[160];
      std::snprintf(text, sizeof text, " %s (%d %d %d %d) -> (%d %d %d %d)", name, a[0], a[1], a[2], a[3],
                    b[0], b[1], b[2], b[3]);
      d += text;
    };
    auto one = [&](const char* name, GLint a, GLint b) {
      if (a != b) d += std::string(" ") + name + " " + std::to_string(a) + " -> " + std::to_string(b);
    };
    four("viewport", viewport, after.viewport);
    four("scissor box", scissorBox, after.scissorBox);
    one("scissor test", scissorTest, after.scissorTest);
    one("draw framebuffer", drawFramebuffer, after.drawFramebuffer);
    one("read framebuffer", readFramebuffer, after.readFramebuffer);
    one("matrix mode", matrixMode, after.matrixMode);
    one("modelview depth", modelviewDepth, after.modelviewDepth);
    one("projection depth", projectionDepth, after.projectionDepth);
    one("texture depth", textureDepth, after.textureDepth);
    return d;
  }
};

constexpr int64_t kSweepMemory = int64_t{512} << 20;

bool swept(const NodeParam& p) { return p.type != kParamText && p.type != kParamPlaceholder; }

class ParameterSweep : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ensureGLContext());
    storeRegistry().reset();
    outputKinds().reset();
    timeChannels().reset();
    registry.build();
    registerAllOperators(registry);  // also registers the output kinds
    trace = std::getenv("QUIB_SWEEP_TRACE") != nullptr;
    // A player's budget on a small machine: a side at the device limit in
    // both directions (a GiB of render target) is refused, as it would be
    // there, instead of being rasterised for minutes.
    memoryBudget().setLimit(kSweepMemory);
    // One small input of every kind: two bitmaps, a texture, a mesh, a light
    // and a scene holding the mesh and the light.
    OperatorNode& fill = make("Fill");
    OperatorNode& circle = make("Circle");
    OperatorNode& texture = make("GL Texture", {&fill});
    OperatorNode& box = make("Box");
    OperatorNode& light = make("Light inf.");
    OperatorNode& scene = make("Scene", {&box, &light});
    inputs = {&fill, &circle, &texture, &box, &light, &scene};
    for (OperatorNode* n : inputs) n->update();
  }
  void TearDown() override {
    nodes.clear();
    memoryBudget().setLimit(MemoryBudget::kUnlimited);
    storeRegistry().reset();
    outputKinds().reset();
    timeChannels().reset();
  }

  OperatorNode& make(const char* className, const std::vector<OperatorNode*>& from = {}) {
    const int position = registry.findClass(className);
    EXPECT_EQ(registry.at(position).name, className);
    nodes.push_back(OperatorNode::create(registry.at(position), position));
    OperatorNode& node = *nodes.back();
    node.label = className;
    for (OperatorNode* input : from) node.addInput(input);
    return node;
  }

  // One node of the class over every input, with the given slots set.
  void evaluate(const OperatorClass& cls, const std::vector<int>& slotsToSet, const Extreme& e,
                const std::string& what) {
    if (trace) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now().time_since_epoch());
      std::fprintf(stderr, "sweep: %lld %s | %s = %s\n", static_cast<long long>(ms.count()),
                   cls.name.c_str(), what.c_str(), e.name);
    }
    OperatorNode& node = make(cls.name.c_str(), inputs);
    for (const NodeParam& p : node.params) {
      for (int slot : slotsOf(p)) {
        if (std::find(slotsToSet.begin(), slotsToSet.end(), slot) != slotsToSet.end())
          node.baseValues[slot] = sweptBits(cls, p, e.bits);
      }
    }
    const GLFrameState before = GLFrameState::current();
    node.update();
    node.invalidate();
    node.update();  // a second frame over the kept output
    // Later nodes draw into what this one leaves: a viewport left at a huge
    // render target would make every later view-sized target huge too.
    EXPECT_EQ(before.differences(GLFrameState::current()), "")
        << cls.name << " | " << what << " = " << e.name;
    // The driver may draw later than asked: wait, so that each class pays
    // for its own drawing rather than the next class that waits for it.
    glFinish();
    nodes.pop_back();
    for (OperatorNode* n : inputs) n->dependents.clear();  // the swept node is gone
    ++evaluations;
  }

  static std::vector<int> slotsOf(const NodeParam& p) {
    std::vector<int> s;
    for (int i = 0; i < slotsOfType(p.type); ++i) s.push_back(p.slot + i);
    return s;
  }

  OperatorRegistry registry;
  std::vector<std::unique_ptr<OperatorNode>> nodes;
  std::vector<OperatorNode*> inputs;
  bool trace = false;
  int evaluations = 0;
};

bool sweepable(const OperatorClass& cls) {
  return cls.execute != nullptr && cls.execute != executeNothing && cls.role == kRoleNormal;
}

// One test per catalog class, so each runs (and is timed) on its own.
TEST_P(ParameterSweep, EveryParameterAtEveryExtremeEvaluates) {
  const int position = GetParam();
  const OperatorClass& cls = registry.at(position);
  if (!sweepable(cls)) GTEST_SKIP() << cls.name << " has no work to sweep";
  const std::unique_ptr<OperatorNode> shape = OperatorNode::create(cls, position);
  std::vector<int> all;
  for (const NodeParam& p : shape->params) {
    if (!swept(p)) continue;
    const std::vector<int> slots = slotsOf(p);
    all.insert(all.end(), slots.begin(), slots.end());
    for (const Extreme& e : kExtremes) evaluate(cls, slots, e, p.name);
  }
  for (const Extreme& e : kExtremes) evaluate(cls, all, e, "every parameter");
  EXPECT_GT(evaluations, 0);
}

std::string classTestName(const ::testing::TestParamInfo<int>& info) {
  OperatorRegistry catalog;
  catalog.build();
  std::string name = catalog.at(info.param).name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Catalog, ParameterSweep, ::testing::Range(1, 103), classTestName);

}  // namespace
}  // namespace quib
