// The loader's audio step: starts the music engine on the default device.
#pragma once
#include "engine/services.h"

namespace quib {

class EngineAudioService final : public AudioService {
 public:
  void initialise() override;  // default output device, 44100 Hz
};

}  // namespace quib
