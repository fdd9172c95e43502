// A fresh interpreter, fresh script globals and time channels for each
// test, with the log captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/time_channels.h"
#include "script/handwriting_points.h"
#include "script/script_globals.h"
#include "script/script_host.h"

namespace quib::testing {

class ScriptTest : public ::testing::Test {
 protected:
  // Resetting before start drops any interpreter state an earlier test left.
  void SetUp() override {
    scriptHost().reset();
    scriptHost().start();
    scriptGlobals().reset();
    timeChannels().reset();
    handwritingPoints().reset();
    // The sink captures this, so TearDown removes it before the fixture is destroyed.
    setLogSink([this](const char* text) { logs.emplace_back(text); });
  }

  void TearDown() override {
    setLogSink({});
    scriptHost().reset();
    scriptGlobals().reset();
    handwritingPoints().reset();
  }

  // True when any captured line contains part.
  bool logged(std::string_view part) const {
    for (const std::string& line : logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  ScriptHost& host() { return scriptHost(); }

  std::vector<std::string> logs;
};

}  // namespace quib::testing
