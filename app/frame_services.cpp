/*
 * The one non-empty default: advancing all time channels to the frame's time.
 */
#include "app/frame_services.h"

#include "engine/time_channels.h"

namespace quib {

void FrameServices::syncScriptGlobals(float now) { timeChannels().advanceAll(now); }

}  // namespace quib
