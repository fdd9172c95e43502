// Engine speed: a frame over a large valid graph, a full evaluation of many
// keyframed nodes, and loading large documents.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/bits.h"
#include "engine/document.h"
#include "engine/time_channels.h"

namespace quib {
namespace {

// The registry is built on the first call and shared by every benchmark in this file.
// Function-local static initialization runs that once.
OperatorRegistry& catalog() {
  static OperatorRegistry registry = [] {
    OperatorRegistry r;
    r.build();  // every class does nothing: this measures the engine alone
    return r;
  }();
  return registry;
}

// The slots are sized to the class's slotCount and all zeroed, so className must be a class the
// registry can find.
RawNode node(const char* className, const std::vector<int32_t>& inputs = {}) {
  RawNode n;
  n.className = className;
  n.slots.assign(static_cast<size_t>(catalog().at(catalog().findClass(className)).slotCount), 0);
  n.inputs = inputs;
  return n;
}

// 10,001 nodes: a root over 100 nodes over 99 leaves each, none animated.
RawDocument wideValidGraph() {
  // Leaves are pushed before the mixer that takes them, so every input index is lower than its
  // mixer's. Mixer m sits at 100m + 99 with its leaves at 100m to 100m + 98, and the root lands at
  // 10,000.
  RawDocument doc;
  std::vector<int32_t> mids;
  for (int m = 0; m < 100; ++m) {
    std::vector<int32_t> leaves;
    for (int l = 0; l < 99; ++l) {
      leaves.push_back(static_cast<int32_t>(doc.nodes.size()));
      doc.nodes.push_back(node("Checker"));
    }
    mids.push_back(static_cast<int32_t>(doc.nodes.size()));
    doc.nodes.push_back(node("Mixer", leaves));
  }
  doc.nodes.push_back(node("Mixer", mids));
  doc.hasRoot = true;
  doc.root = static_cast<int32_t>(doc.nodes.size() - 1);
  return doc;
}

void BM_FrameOverValidGraph(benchmark::State& state) {
  Document doc;
  buildNodes(wideValidGraph(), catalog(), doc);
  // This first update is kept out of the timing, so each timed frame is one invalidate followed by
  // one update.
  doc.root->update();  // first frame evaluates everything
  for (auto _ : state) {
    doc.root->invalidate();
    doc.root->update();
  }
  // This counter reports 10,001 for the graph built above.
  state.counters["nodes"] = static_cast<double>(doc.nodes.size());
  doc.clear();
}
BENCHMARK(BM_FrameOverValidGraph)->Unit(benchmark::kMicrosecond);

// 1,000 Plasma nodes, each with a 100-key vector track on channel 1,
// gathered by four mixers under the root.
RawDocument animatedGraph() {
  // Group g holds its members at 251g to 251g + 249 and its mixer at 251g + 250. The root is index
  // 1004, making 1005 nodes in all.
  RawDocument doc;
  std::vector<int32_t> groups;
  for (int g = 0; g < 4; ++g) {
    std::vector<int32_t> members;
    for (int i = 0; i < 250; ++i) {
      RawNode plasma = node("Plasma");
      plasma.timeChannel = 1;
      // The first track is left empty; only the second carries keys, at times 0 to 297 in steps of
      // 3.
      RawTrack none, track;
      track.type = kKeysVector;
      for (int k = 0; k < 100; ++k) {
        Keyframe key;
        key.time = k * 3;
        key.words[0] = bitsFromFloat(static_cast<float>(k));
        key.words[1] = bitsFromFloat(static_cast<float>(k * 2));
        key.words[2] = bitsFromFloat(static_cast<float>(i));
        track.keys.push_back(key);
      }
      plasma.tracks = {none, track};
      members.push_back(static_cast<int32_t>(doc.nodes.size()));
      doc.nodes.push_back(plasma);
    }
    groups.push_back(static_cast<int32_t>(doc.nodes.size()));
    doc.nodes.push_back(node("Mixer", members));
  }
  doc.nodes.push_back(node("Mixer", groups));
  doc.hasRoot = true;
  doc.root = static_cast<int32_t>(doc.nodes.size() - 1);
  return doc;
}

void BM_EvaluateAnimatedNodes(benchmark::State& state) {
  Document doc;
  buildNodes(animatedGraph(), catalog(), doc);
  float t = 0;
  for (auto _ : state) {
    // The time rises by 0.037 a frame until it reaches at least 9.5. After 257 steps it is 9.509,
    // and the next frame resets it to 0.
    timeChannels()[1].current = t;
    t = t < 9.5f ? t + 0.037f : 0;
    doc.root->invalidate();
    doc.root->update();
  }
  // Time channels are shared state, so they are reset here for whatever runs next.
  timeChannels().reset();
  doc.clear();
}
BENCHMARK(BM_EvaluateAnimatedNodes)->Unit(benchmark::kMicrosecond);

std::string writeStored(const RawDocument& doc, const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  const std::string stored = complement(serializeDocument(doc));
  // The temporary stream is destroyed at the end of this statement, so the file is closed before
  // loadDocument reads it.
  std::ofstream(path, std::ios::binary).write(stored.data(), static_cast<std::streamsize>(stored.size()));
  return path;
}

// Each iteration loads into a new Document and clears it, so every load starts empty. The file is
// removed only after its size has been read.
void loadRepeatedly(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    Document doc;
    benchmark::DoNotOptimize(loadDocument(path, catalog(), doc));
    doc.clear();
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}

// 50 embedded files of 1 MB each.
void BM_LoadLargeFiles(benchmark::State& state) {
  RawDocument doc;
  std::vector<int32_t> inputs;
  for (int i = 0; i < 50; ++i) {
    RawNode png = node("Load PNG");
    // Each node gets 1 << 20 (1,048,576) copies of one letter, cycling from 'a' by node index.
    png.text = std::string(1 << 20, static_cast<char>('a' + i % 26));
    inputs.push_back(i);
    doc.nodes.push_back(png);
  }
  doc.nodes.push_back(node("Mixer", inputs));
  doc.hasRoot = true;
  // Index 50 is the mixer pushed after the fifty PNG nodes at 0 to 49.
  doc.root = 50;
  loadRepeatedly(state, writeStored(doc, "quib_bench_files.quib"));
}
BENCHMARK(BM_LoadLargeFiles)->Unit(benchmark::kMillisecond);

// About 50 MB of small nodes with keyframes, in groups under the root.
void BM_LoadManyNodes(benchmark::State& state) {
  RawDocument doc;
  std::vector<int32_t> groups;
  // 250 groups of 256 Blur nodes plus one mixer each, and the root on top, give 64,251 nodes.
  for (int g = 0; g < 250; ++g) {
    std::vector<int32_t> members;
    for (int i = 0; i < 256; ++i) {
      RawNode blur = node("Blur");
      RawTrack track;
      track.type = kKeysInteger;
      track.keys.resize(32);
      blur.tracks = {track};
      // The length argument keeps the trailing NUL: nine visible characters plus '\0' make 10
      // bytes.
      blur.script = std::string("X = X + 1\0", 10);
      blur.scriptLength = -10;
      members.push_back(static_cast<int32_t>(doc.nodes.size()));
      doc.nodes.push_back(blur);
    }
    groups.push_back(static_cast<int32_t>(doc.nodes.size()));
    doc.nodes.push_back(node("Mixer", members));
  }
  doc.nodes.push_back(node("Mixer", groups));
  doc.hasRoot = true;
  doc.root = static_cast<int32_t>(doc.nodes.size() - 1);
  loadRepeatedly(state, writeStored(doc, "quib_bench_nodes.quib"));
}
BENCHMARK(BM_LoadManyNodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
