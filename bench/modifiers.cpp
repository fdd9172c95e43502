// Modifier speed targets, one core: Reduction of a 46,000-face mesh under
// 60 ms; Subdiv of a 20 × 20 Shape of type 5 at Div 4 under 40 ms and of a
// Box at Div 5 under 10 ms; an animated chain Twist → Bend → Taper →
// Vertex Noize over 50,000 vertices under 5 ms a frame. BuildTopology
// reports each build on standard output; run with --benchmark_out to keep
// the figures apart.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/operators.h"
#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/document.h"
#include "engine/node.h"
#include "engine/time_channels.h"
#include "mesh/kobject.h"
#include "mesh/modifier_slots.h"
#include "mesh/object_list.h"
#include "mesh/reduction.h"
#include "mesh/slots.h"

namespace quib {
namespace {

std::unique_ptr<KObject> shape(int32_t tessX, int32_t tessY, int32_t type) {
  auto mesh = std::make_unique<KObject>();
  mesh->BuildShape(tessX, tessY, {1, 1, 1, 0}, {0, 1, 1, 0}, type, 0, 0);
  return mesh;
}

// Each iteration works on a fresh copy, made and freed outside the timing.
template <class Work>
void onCopies(benchmark::State& state, const KObject& source, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<KObject>();
    const_cast<KObject&>(source).CopyTo(copy.get(), CopyAll);
    state.ResumeTiming();
    work(*copy);
    benchmark::DoNotOptimize(copy->faces.data());
    state.PauseTiming();
    state.counters["faces"] = copy->FaceCount();
    copy.reset();
    state.ResumeTiming();
  }
}

void Reduction46000Faces(benchmark::State& state) {
  static const auto torus = shape(200, 115, 4);
  onCopies(state, *torus, [](KObject& m) { m.Reduce(20.0f / 255); });
}
BENCHMARK(Reduction46000Faces)->Unit(benchmark::kMillisecond);

// The collapse order alone, without applying it and the normals after.
void CollapseOrder46000Faces(benchmark::State& state) {
  static const auto torus = shape(200, 115, 4);
  for (auto _ : state) {
    ProgressiveMesh pm(*torus);
    const CollapseOrder order = collapseOrder(pm, pm.collapseSequence());
    benchmark::DoNotOptimize(order.collapseMap.data());
  }
}
BENCHMARK(CollapseOrder46000Faces)->Unit(benchmark::kMillisecond);

void SubdivShape5Div4(benchmark::State& state) {
  static const auto source = shape(20, 20, 5);
  onCopies(state, *source, [](KObject& m) { m.Subdivide(4, 0, 0); });
}
BENCHMARK(SubdivShape5Div4)->Unit(benchmark::kMillisecond);

void SubdivBoxDiv5(benchmark::State& state) {
  static const auto box = shape(0, 0, 6);
  onCopies(state, *box, [](KObject& m) { m.Subdivide(5, 0, 0); });
}
BENCHMARK(SubdivBoxDiv5)->Unit(benchmark::kMillisecond);

// Every node of the chain re-runs each frame: it re-copies the geometry
// from the node before (copy mask 4) and deforms it with a new angle.
void AnimatedChain50000Vertices(benchmark::State& state) {
  static const auto source = shape(250, 200, 4);
  KObject twist, bend, taper, noise;
  float frame = 0;
  for (auto _ : state) {
    frame += 1;
    source->CopyTo(&twist, CopyGeometry);
    twist.Twist({}, 2, 0.01f * frame);
    twist.CopyTo(&bend, CopyGeometry);
    bend.Bend(0, 0.5f + 0.001f * frame);
    bend.CopyTo(&taper, CopyGeometry);
    taper.Taper(2, 5, 0.3f, 0.1f);
    taper.CopyTo(&noise, CopyGeometry);
    noise.VertexNoise(0, 7, 0.1f, 0.1f, 0.1f, 0.2f);
    benchmark::DoNotOptimize(noise.vertices.data());
  }
  state.counters["vertices"] = noise.VertexCount();
}
BENCHMARK(AnimatedChain50000Vertices)->Unit(benchmark::kMillisecond);

// The same chain as the player runs it: Shape → Twist → Bend → Taper →
// Vertex Noize nodes, Twist's angle keyed on time channel 1, each frame
// the root re-evaluated (each node copies its input with its copy mask).
// Argument 1 then reads the final mesh's normals, as drawing it does.
const OperatorRegistry& boundCatalog() {
  static const OperatorRegistry catalog = [] {
    OperatorRegistry c;
    c.build();
    registerAllOperators(c);
    return c;
  }();
  return catalog;
}

RawNode chainNode(const char* className, std::vector<int32_t> inputs,
                  std::initializer_list<std::pair<int, uint32_t>> values) {
  const OperatorRegistry& catalog = boundCatalog();
  RawNode n;
  n.className = className;
  n.slots.assign(static_cast<size_t>(catalog.at(catalog.findClass(className)).slotCount), 0);
  for (const auto& [slot, value] : values) n.slots[slot] = value;
  n.inputs = std::move(inputs);
  return n;
}

RawDocument animatedChainDocument() {
  RawDocument doc;
  {
    using namespace slots::Shape;
    const uint32_t one = bitsFromFloat(1);
    doc.nodes.push_back(chainNode("Shape", {},
                                  {{kTessX, 250}, {kTessY, 200}, {kType, 4}, {kPar1, one},
                                   {kPar1 + 1, one}, {kPar1 + 2, one}, {kPar2 + 1, one},
                                   {kPar2 + 2, one}}));
  }
  RawNode twist = chainNode("Twist", {0}, {{slots::Twist::kAxis, 2}});
  twist.timeChannel = 1;
  RawTrack none, angle;
  angle.type = kKeysInteger;
  for (int k = 0; k < 2; ++k) {
    Keyframe key;
    key.time = k * 1000;
    key.words[0] = static_cast<uint32_t>(k * 3600);
    angle.keys.push_back(key);
  }
  twist.tracks = {none, none, angle};  // Reference, Axis, Angle
  doc.nodes.push_back(twist);
  doc.nodes.push_back(chainNode("Bend", {1}, {{slots::Bend::kAxis, 0}, {slots::Bend::kAngle, 300}}));
  {
    using namespace slots::Taper;
    doc.nodes.push_back(
        chainNode("Taper", {2}, {{kAxis, 2}, {kEffect, 5}, {kAmount, 15}, {kCurve, 5}}));
  }
  {
    using namespace slots::VertexNoize;
    doc.nodes.push_back(chainNode(
        "Vertex Noize", {3},
        {{kSeed, 7}, {kDivX, 13}, {kDivY, 13}, {kDivZ, 13}, {kMultiplier, 3}}));
  }
  doc.hasRoot = true;
  doc.root = 4;
  return doc;
}

void AnimatedChainNodes50000Vertices(benchmark::State& state) {
  const bool readNormals = state.range(0) != 0;
  Document doc;
  buildNodes(animatedChainDocument(), boundCatalog(), doc);
  float t = 0;
  KObject* last = nullptr;
  for (auto _ : state) {
    timeChannels()[1].current = t;
    t = t < 900 ? t + 1 : 0;
    doc.root->invalidate();
    doc.root->update();
    auto* list = dynamic_cast<ObjectList*>(doc.root->output.get());
    last = list && list->count() > 0 ? asMesh(list->at(0)) : nullptr;
    if (!last) return state.SkipWithError("the chain made no mesh");
    if (readNormals) last->EnsureNormals();
    benchmark::DoNotOptimize(last->vertices.data());
  }
  if (last) state.counters["vertices"] = last->VertexCount();
  timeChannels().reset();
  doc.clear();
}
BENCHMARK(AnimatedChainNodes50000Vertices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
