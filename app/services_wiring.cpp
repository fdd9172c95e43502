#include "app/services_wiring.h"

#include "engine/services.h"
#include "link/host_link.h"
#include "link/link_service.h"
#include "link/touch.h"
#include "audio/audio_engine.h"
#include "audio/audio_service.h"
#include "script/handwriting_points.h"
#include "script/music_slots.h"
#include "script/script_globals.h"
#include "script/script_host.h"

namespace quib {

namespace {

// The player's real services: the Lua script host, the host link with its
// touch messages, and the music slots on the audio engine. Installing them
// fills the loader's seams too; the destructor takes them out again and
// stops the music before the process ends.
class LiveFrameServices final : public FrameServices {
 public:
  LiveFrameServices() {
    services().script = &scriptHost();
    services().link = &link_;
    services().audio = &audio_;
    scriptGlobals().musicSync = [] { syncMusicSlots(scriptHost()); };
  }

  ~LiveFrameServices() override {
    musicSlots().reset();
    audioEngine().shutdown();
    scriptGlobals().musicSync = nullptr;
    services().script = nullptr;
    services().link = nullptr;
    services().audio = nullptr;
  }

  void clearTouchState() override { touchGesture().reset(); }
  void touchStep(const MouseState& mouse, uint32_t width, uint32_t height) override {
    quib::touchStep(mouse, width, height);
  }
  void receiveHostMessages() override {
    quib::receiveHostMessages();
    readHandwritingPoints();
  }
  void publishTime(float now) override { quib::publishTime(now); }
  void runFrameScript(const std::string& script) override { scriptHost().runNamed(script, "frame script"); }
  // The script globals' synchronisation advances the time channels itself.
  void syncScriptGlobals(float) override { quib::syncScriptGlobals(); }

 private:
  HostLinkService link_;
  EngineAudioService audio_;
};

}  // namespace

std::unique_ptr<FrameServices> makeFrameServices() { return std::make_unique<LiveFrameServices>(); }

MusicMixer recordingMusicMixer() {
  // An output whose clock stands still never plays by itself, and the
  // document's own start of the sound keeps it: the music moves only as the
  // recording mixes it, frame by frame.
  audioEngine().initialiseWithoutDevice([] { return int64_t{0}; });
  return [](float* samples, int frameCount) { audioEngine().render(samples, frameCount); };
}

}  // namespace quib
