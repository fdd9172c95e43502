/*
 * Times each node's execute calls as self time, which is the call's duration minus the execute
 * calls nested inside it. A stack of open calls does the subtraction. Each result is added to a
 * load bucket or a frame bucket, depending on whether the call falls between beginLoad and
 * endLoad. frameDone measures the wall time between frames, starting from endLoad. report sorts
 * the per-node totals, and printProfile and profileJson format them.
 */
#include "app/profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/catalog.h"
#include "engine/node.h"

namespace quib {

namespace {

constexpr size_t kRowsShown = 20;

double secondsBetween(NodeProfiler::Clock::time_point a, NodeProfiler::Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Unlabelled nodes are told apart by the order they first executed in.
std::string labelOf(const OperatorNode& node, size_t ordinal) {
  if (!node.label.empty()) return node.label;
  // times_ already holds the new entry when this runs, so the first node to finish gets ordinal 1,
  // as in "(X 1)".
  return "(" + (node.opClass ? node.opClass->name : std::string("?")) + " " + std::to_string(ordinal) + ")";
}

std::string row(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string row(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string clip(const std::string& text, size_t width) {
  // Text longer than width keeps width - 1 characters plus "~": a 30-character label at width 24
  // shows 23 characters and "~".
  return text.size() <= width ? text : text.substr(0, width - 1) + "~";
}

}  // namespace

void NodeProfiler::beginExecute(const OperatorNode& node) {
  open_.push_back({&node, Clock::now(), 0});
}

void NodeProfiler::endExecute(const OperatorNode& node) {
  // An end that does not match the innermost open call is ignored, so it cannot pop another node's
  // entry.
  if (open_.empty() || open_.back().node != &node) return;
  const Open call = open_.back();
  open_.pop_back();
  const double total = secondsBetween(call.start, Clock::now());
  // Adds this call's total to its caller's nested time: an outer call of 10 ms containing an inner
  // one of 4 ms gets 6 ms of self time.
  if (!open_.empty()) open_.back().nested += total;
  NodeTimes& t = times_[&node];
  // An empty class name marks an entry that operator[] has just created.
  if (t.className.empty()) {
    t.label = labelOf(node, times_.size());
    t.className = node.opClass ? node.opClass->name : "?";
  }
  // Clamped at zero so clock rounding never yields negative self time.
  const double self = std::max(0.0, total - call.nested);
  if (loading_) {
    ++t.loadExecutions;
    t.loadSeconds += self;
  } else {
    ++t.executions;
    t.seconds += self;
  }
}

void NodeProfiler::beginLoad() {
  loading_ = true;
  loadStart_ = Clock::now();
}

void NodeProfiler::endLoad() {
  loading_ = false;
  // The first frame's time is measured from the end of the load.
  lastFrame_ = Clock::now();
  loadSeconds_ += secondsBetween(loadStart_, lastFrame_);
}

void NodeProfiler::frameDone() {
  const Clock::time_point now = Clock::now();
  frameSeconds_ += secondsBetween(lastFrame_, now);
  lastFrame_ = now;
  ++frames_;
}

ProfileReport NodeProfiler::report() const {
  ProfileReport r;
  r.frames = frames_;
  r.frameSeconds = frameSeconds_;
  r.loadSeconds = loadSeconds_;
  for (const auto& entry : times_) r.nodes.push_back(entry.second);
  std::sort(r.nodes.begin(), r.nodes.end(), [](const NodeTimes& a, const NodeTimes& b) {
    // Ties are broken by load time, then by label, so equal timings always come out in the same
    // order.
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    if (a.loadSeconds != b.loadSeconds) return a.loadSeconds > b.loadSeconds;
    return a.label < b.label;
  });
  return r;
}

void printProfile(const ProfileReport& report, std::ostream& out) {
  out << row("Profile: %lld frames in %.3f s after a load and first frame of %.3f s\n", static_cast<long long>(report.frames),
             report.frameSeconds, report.loadSeconds);
  out << row("%-24s %-18s %10s %12s %12s %8s\n", "node", "class", "executions", "total ms",
             "mean ms", "share");
  // With no frame time recorded, shares are divided by 1 instead of zero.
  const double frameTime = report.frameSeconds > 0 ? report.frameSeconds : 1;
  for (size_t i = 0; i < report.nodes.size() && i < kRowsShown; ++i) {
    const NodeTimes& t = report.nodes[i];
    if (t.executions == 0) break;
    out << row("%-24s %-18s %10lld %12.3f %12.4f %7.1f%%\n", clip(t.label, 24).c_str(),
               clip(t.className, 18).c_str(), static_cast<long long>(t.executions),
               t.seconds * 1e3, t.seconds * 1e3 / static_cast<double>(t.executions),
               100.0 * t.seconds / frameTime);
  }
  std::vector<NodeTimes> byLoad = report.nodes;
  std::sort(byLoad.begin(), byLoad.end(),
            [](const NodeTimes& a, const NodeTimes& b) { return a.loadSeconds > b.loadSeconds; });
  out << row("Load and first frame:\n%-24s %-18s %10s %12s\n", "node", "class", "executions", "total ms");
  for (size_t i = 0; i < byLoad.size() && i < kRowsShown; ++i) {
    const NodeTimes& t = byLoad[i];
    if (t.loadExecutions == 0) break;
    out << row("%-24s %-18s %10lld %12.3f\n", clip(t.label, 24).c_str(),
               clip(t.className, 18).c_str(), static_cast<long long>(t.loadExecutions),
               t.loadSeconds * 1e3);
  }
}

std::string profileJson(const ProfileReport& report) {
  nlohmann::json nodes = nlohmann::json::array();
  for (const NodeTimes& t : report.nodes) {
    nodes.push_back({{"label", t.label},
                     {"class", t.className},
                     {"executions", t.executions},
                     {"seconds", t.seconds},
                     {"meanSeconds", t.executions ? t.seconds / static_cast<double>(t.executions) : 0.0},
                     {"share", report.frameSeconds > 0 ? t.seconds / report.frameSeconds : 0.0},
                     {"loadExecutions", t.loadExecutions},
                     {"loadSeconds", t.loadSeconds}});
  }
  nlohmann::json doc = {{"frames", report.frames},
                        {"frameSeconds", report.frameSeconds},
                        {"loadSeconds", report.loadSeconds},
                        {"nodes", nodes}};
  // Indented by two spaces and ended with a newline.
  return doc.dump(2) + "\n";
}

}  // namespace quib
