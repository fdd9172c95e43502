// Script bridge speed: node scripts re-evaluated every frame, and the
// per-frame synchronisation of the script globals with full time tables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/time_channels.h"
#include "script/handwriting_points.h"
#include "script/script_globals.h"
#include "script/script_host.h"

namespace {

using namespace quib;

// A host whose request handlers do nothing, so requests made while syncing have no effect beyond
// the call.
struct NullHost : HostRequests {
  void requestHandwriting(int) override {}
  void requestPhone(int) override {}
  void send(std::string_view) override {}
};

// 100 scripted nodes of three classes: integers and colours, a text, floats
// and vectors.
void NodeScripts(benchmark::State& state) {
  OperatorRegistry registry;
  registry.build();
  // reset followed by start gives the benchmark a fresh script state.
  scriptHost().reset();
  scriptHost().start();
  const char* classes[] = {"Fill", "Text", "3DText"};
  const char* scripts[] = {
      "Size = 5 + math.floor(time) % 3 Color.r = (Color.r + 1) % 256",
      "Text = 'Frame ' .. math.floor(time * 30) Size = 7",
      "Position.z = math.sin(time) FontSize = 64 + time",
  };
  std::vector<std::unique_ptr<OperatorNode>> nodes;
  std::vector<std::string> texts;
  // The classes cycle by i % 3, so 34 nodes get the Fill script and 33 get each of the others.
  for (int i = 0; i < 100; ++i) {
    int kind = i % 3;
    int position = registry.findClass(classes[kind]);
    auto node = OperatorNode::create(registry.at(position), position);
    node->script = scripts[kind];
    node->scriptEnabled = true;
    nodes.push_back(std::move(node));
    texts.push_back("Hello\r\nworld");
  }
  float t = 0;
  for (auto _ : state) {
    // Time advances by one 60 Hz frame per iteration, so the time-driven scripts write new values
    // each frame.
    t += 1.0f / 60;
    for (size_t i = 0; i < nodes.size(); ++i) {
      // A fresh copy on every call, so each Text script starts from "Hello\r\nworld" and not from
      // the previous frame's result. Only the Text nodes (i % 3 == 1) receive the buffer; the
      // others get nullptr.
      std::string buffer = texts[i];
      scriptHost().runNodeScript(*nodes[i], t, i % 3 == 1 ? &buffer : nullptr);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  scriptHost().reset();
}
BENCHMARK(NodeScripts)->Unit(benchmark::kMillisecond);

// Run once before timing: six 1024-entry tables, a function that zeroes the three update tables,
// and three scalar globals.
constexpr const char* kFullTables = R"(
g_time_current, g_time_target, g_time_speed = {}, {}, {}
g_time_update_current, g_time_update_target, g_time_update_speed = {}, {}, {}
for i = 1, 1024 do
  g_time_current[i], g_time_target[i], g_time_speed[i] = i, i * 2, 1
  g_time_update_current[i], g_time_update_target[i], g_time_update_speed[i] = 0, 0, 0
end
function ResetTimeUpadtedFlags()
  for i = 1, 1024 do
    g_time_update_current[i], g_time_update_target[i], g_time_update_speed[i] = 0, 0, 0
  end
end
g_hwrmode = 0 g_phoneCallState = 0 g_hwrcnt = 0
)";

void SyncScriptGlobals(benchmark::State& state) {
  scriptHost().reset();
  scriptHost().start();
  scriptGlobals().reset();
  timeChannels().reset();
  NullHost host;
  scriptGlobals().host = &host;
  scriptHost().run(std::string(kFullTables));
  // Marks every eighth channel each frame (1, 9, ..., 1017), which is 128 channels.
  const std::string frameScript =
      "for i = 1, 1024, 8 do g_time_update_current[i] = 1 g_time_update_target[i] = 1 end";
  float t = 0;
  for (auto _ : state) {
    // The pause keeps the document's script out of the measurement, so only publishTime,
    // syncScriptGlobals and readHandwritingPoints are timed.
    state.PauseTiming();
    scriptHost().run(frameScript);  // the document's work, not the player's
    state.ResumeTiming();
    t += 1.0f / 60;
    publishTime(t);
    syncScriptGlobals();
    readHandwritingPoints();
  }
  scriptGlobals().reset();
  scriptHost().reset();
}
BENCHMARK(SyncScriptGlobals)->Unit(benchmark::kMicrosecond);

}  // namespace
