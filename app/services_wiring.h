// The one place where the player's services are put together: the frame
// seams (scripts, host link, touch gestures) and the engine's loader seams.
#pragma once
#include <memory>

#include "app/frame_services.h"

namespace quib {

// The frame services the player runs with. Until the script host, host
// link and audio are wired here, they do nothing.
std::unique_ptr<FrameServices> makeFrameServices();

}  // namespace quib
