// The one place where the player's services are put together: the frame
// seams (scripts, host link, touch gestures) and the engine's loader seams.
#pragma once
#include <memory>

#include "app/frame_services.h"
#include "app/record_session.h"

namespace quib {

// The frame services the player runs with. Until the script host, host
// link and audio are wired here, they do nothing.
std::unique_ptr<FrameServices> makeFrameServices();

// For --record, before the document loads: the music plays only as the
// mixer returned here is asked for samples.
MusicMixer recordingMusicMixer();

}  // namespace quib
