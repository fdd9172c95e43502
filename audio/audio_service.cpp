/*
 * Forwards to the process-wide engine; repeated calls keep the output already running.
 */
#include "audio/audio_service.h"

#include "audio/audio_engine.h"

namespace quib {

void EngineAudioService::initialise() { audioEngine().initialise(); }

}  // namespace quib
