/*
 * Hands out the engine's services through one process-wide Services record: each accessor returns
 * the wired-in object when its pointer is set, and otherwise a static that does nothing, so
 * callers never test for null.
 */
#include "engine/services.h"

namespace quib {

namespace {
// The do-nothing services used until app wires the real ones in.
ScriptService& idleScripts() {
  static ScriptService service;
  return service;
}
LinkService& idleLink() {
  static LinkService service;
  return service;
}
AudioService& idleAudio() {
  static AudioService service;
  return service;
}
ProgressService& idleProgress() {
  static ProgressService service;
  return service;
}
}  // namespace

// Setting a pointer back to null, or calling reset(), sends later calls to the idle service again.
ScriptService& Services::scripts() { return script ? *script : idleScripts(); }
LinkService& Services::hostLink() { return link ? *link : idleLink(); }
AudioService& Services::audioLibrary() { return audio ? *audio : idleAudio(); }
ProgressService& Services::loading() { return progress ? *progress : idleProgress(); }

Services& services() {
  static Services instance;
  return instance;
}

}  // namespace quib
