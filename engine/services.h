// Seams through which the engine reaches the script host, the host link,
// the audio library and the loading screen. App wires the real services in;
// the defaults do nothing, so the engine can be tested alone.
#pragma once
#include <string>

namespace quib {

struct OperatorNode;

class ScriptService {
 public:
  virtual ~ScriptService() = default;
  // Once per load, after the nodes are built and linked and before the
  // host link, the audio library and the setup scripts.
  virtual void start() {}
  virtual int run(const std::string& chunk) { return 0; }
  // A setup script at load (number 1 or 2); it may run longer than a frame's chunk.
  virtual int runSetupScript(const std::string& chunk, int number) { return run(chunk); }
  // The parameter exchange of a node script; textBuffer is the node's text
  // for this evaluation (null when the class has no script-visible text).
  virtual void runNodeScript(OperatorNode& node, float t, std::string* textBuffer) {}
};

class LinkService {
 public:
  virtual ~LinkService() = default;
  virtual void clearHandwriting() {}
  virtual void connect(int port) {}
};

class AudioService {
 public:
  virtual ~AudioService() = default;
  virtual void initialise() {}  // default output device, 44100 Hz
};

class ProgressService {
 public:
  virtual ~ProgressService() = default;
  virtual void setTotal(int total) {}
  virtual void nodeAboutToExecute() {}  // advances the loading screen while loading
  virtual void restartClock() {}
  // True once the player was asked to end: nodes not yet executed stay
  // undone, so a long evaluation ends at the next node.
  virtual bool stopRequested() { return false; }
};

// Told around every execute call, for --profile. An execute function may
// update other nodes (cameras drawing scenes), so calls can nest.
class ProfileService {
 public:
  virtual ~ProfileService() = default;
  virtual void beginExecute(const OperatorNode& node) {}
  virtual void endExecute(const OperatorNode& node) {}
};

struct Services {
  ScriptService* script = nullptr;
  LinkService* link = nullptr;
  AudioService* audio = nullptr;
  ProgressService* progress = nullptr;
  ProfileService* profiler = nullptr;  // none: execute calls are not timed
  int port = 4050;  // the host link's port (defaultPort)

  ScriptService& scripts();
  LinkService& hostLink();
  AudioService& audioLibrary();
  ProgressService& loading();
  void reset() { *this = Services{}; }
};

Services& services();

}  // namespace quib
