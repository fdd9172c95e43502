// --profile: self time of every node's execute calls, split between the
// load and the frames, reported at exit as a table and optionally as JSON.
#pragma once
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services.h"

namespace quib {

struct NodeTimes {
  std::string label;
  std::string className;
  int64_t executions = 0;      // during the frames
  double seconds = 0;          // self time during the frames
  int64_t loadExecutions = 0;  // during the load
  double loadSeconds = 0;      // self time during the load
};

struct ProfileReport {
  std::vector<NodeTimes> nodes;  // by frame self time, largest first
  int64_t frames = 0;
  double frameSeconds = 0;  // wall time of the frames, load excluded
  double loadSeconds = 0;   // wall time of the load
};

class NodeProfiler : public ProfileService {
 public:
  using Clock = std::chrono::steady_clock;

  void beginExecute(const OperatorNode& node) override;
  void endExecute(const OperatorNode& node) override;

  void beginLoad();
  void endLoad();
  void frameDone();  // counts the frame and its time since the last one

  ProfileReport report() const;

 private:
  struct Open {
    const OperatorNode* node;
    Clock::time_point start;
    double nested = 0;  // time of execute calls made inside this one
  };
  std::unordered_map<const OperatorNode*, NodeTimes> times_;
  std::vector<Open> open_;
  bool loading_ = false;
  Clock::time_point loadStart_{}, lastFrame_{};
  double loadSeconds_ = 0, frameSeconds_ = 0;
  int64_t frames_ = 0;
};

// The table for stderr: the 20 largest by frame self time, then the 20
// largest by load time.
void printProfile(const ProfileReport& report, std::ostream& out);
// The whole report as JSON.
std::string profileJson(const ProfileReport& report);

}  // namespace quib
