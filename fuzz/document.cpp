// Structure-aware document fuzzer: the input chooses a valid document of
// bitmap operators from the catalog (graph, classes, parameter values with
// the extremes 0, -1, INT32_MIN, INT32_MAX, NaN and ±inf; cost-only counts
// at a stand-in, as the parameter sweep has them), which goes through the
// writer and the loader and is evaluated for a few frames.
// Bitmap graphs need no GL context, which a fuzzing process cannot keep
// fast across millions of runs; GL families are reached by the loader target.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bitmap/register.h"
#include "engine/bits.h"
#include "engine/document.h"
#include "engine/log.h"
#include "engine/memory_budget.h"
#include "engine/output.h"
#include "engine/time_channels.h"
#include "tests/support/cost_only.h"

namespace {

struct Catalog {
  quib::OperatorRegistry registry;
  std::vector<int> bitmapClasses;  // positions with bitmap work bound
  Catalog() {
    registry.build();
    quib::registerBitmapOperators(registry);
    for (int p = 1; p < registry.classCount(); ++p) {
      const quib::OperatorClass& c = registry.at(p);
      if (c.outputKind == quib::kOutputBitmap && c.execute && c.execute != quib::executeNothing)
        bitmapClasses.push_back(p);
    }
  }
};

const Catalog& catalog() {
  static const Catalog c;
  return c;
}

uint32_t parameterValue(FuzzedDataProvider& in) {
  const float inf = std::numeric_limits<float>::infinity();
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return 0;
    case 1: return 0xFFFFFFFFu;  // -1
    case 2: return 0x80000000u;  // INT32_MIN
    case 3: return 0x7FFFFFFFu;  // INT32_MAX
    case 4: return quib::bitsFromFloat(std::numeric_limits<float>::quiet_NaN());
    case 5: return quib::bitsFromFloat(inf);
    case 6: return quib::bitsFromFloat(-inf);
    case 7: return in.ConsumeIntegralInRange<uint32_t>(0, 16);  // small counts and sides
    case 8: return quib::bitsFromFloat(in.ConsumeFloatingPointInRange(-4.0f, 4.0f));
    default: return in.ConsumeIntegral<uint32_t>();
  }
}

// Generated sides stop at 256 (Size 4): larger ones reach no other path and
// only cost time. Under the fuzzer's instrumentation Cellular runs some 150
// times slower than released: a minute a frame at 2048, six seconds at 512.
// Sizes past the largest side stay, for their refusal.
uint32_t boundedSize(const std::string& param, uint32_t bits) {
  const int32_t size = static_cast<int32_t>(bits);
  return param == "Size" && size > 4 && size <= 9 ? 4u : bits;
}

quib::RawDocument generate(FuzzedDataProvider& in) {
  const Catalog& cat = catalog();
  quib::RawDocument doc;
  const int count = in.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < count; ++i) {
    const int position = cat.bitmapClasses[in.ConsumeIntegralInRange<size_t>(0, cat.bitmapClasses.size() - 1)];
    const quib::OperatorClass& cls = cat.registry.at(position);
    quib::RawNode node;
    node.className = cls.name;
    node.slots.assign(static_cast<size_t>(cls.slotCount), 0);
    for (uint32_t& slot : node.slots) slot = parameterValue(in);
    for (const quib::ParamDesc& p : cls.params) {
      if (p.slot >= 0 && p.slot < cls.slotCount)
        node.slots[p.slot] = boundedSize(p.name, quib::test::costOnlyStandIn(cls.name, p.name, node.slots[p.slot]));
    }
    if (cls.hasTextParam()) node.text = in.ConsumeRandomLengthString(64);
    // Inputs come from earlier nodes only: the graph has no cycle.
    const int inputs = i == 0 ? 0 : in.ConsumeIntegralInRange(0, 3);
    for (int k = 0; k < inputs; ++k) node.inputs.push_back(in.ConsumeIntegralInRange(0, i - 1));
    doc.nodes.push_back(std::move(node));
  }
  doc.hasRoot = true;
  doc.root = count - 1;
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool setUp = [] {
    quib::setLogSink([](const char*) {});
    // Refused sizes stand in for the memory the fuzzer's RSS limit would kill
    // for; what a side of 2048 or more costs is measured in bench/.
    quib::memoryBudget().setLimit(int64_t{200} << 20);
    return true;
  }();
  (void)setUp;
  FuzzedDataProvider in(data, size);
  const quib::RawDocument generated = generate(in);
  const std::string stream = quib::serializeDocument(generated);
  std::string error;
  std::optional<quib::RawDocument> raw = quib::parseDocument(stream, catalog().registry, error);
  if (!raw) return 0;  // a generated graph the loader's limits refuse
  quib::TimeChannels& channels = quib::timeChannels();
  quib::Document doc;
  quib::buildNodes(*raw, catalog().registry, doc);
  for (int frame = 0; frame < 3 && doc.root; ++frame) {
    for (int i = 1; i < quib::TimeChannels::kCount; ++i) channels[i].current = static_cast<float>(frame) * 0.7f;
    doc.root->invalidate();
    doc.root->update();
  }
  doc.clear();
  quib::storeRegistry().reset();
  return 0;
}
