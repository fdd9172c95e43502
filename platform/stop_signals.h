// SIGTERM and SIGINT ask the player to end: the handler only records the
// signal; the frame loop looks at it before each frame, the evaluation
// before each node, so a long load also ends at the next node.
#pragma once

namespace quib {

// Installs the handlers for SIGTERM and SIGINT. Call before the video
// library starts, which then leaves them in place.
void installStopSignals();

// The signal that asked the player to end; 0 while none has.
int stopSignal();

// Forgets a recorded signal (tests).
void clearStopSignal();

}  // namespace quib
