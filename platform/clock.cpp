/*
 * Thin SDL wrappers for the performance counter and for sleeping, with a negative sleep taken as
 * zero.
 */
#include "platform/clock.h"

#include <SDL.h>

namespace quib {

int64_t performanceCounter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
int64_t performanceFrequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
void sleepMilliseconds(int ms) { SDL_Delay(static_cast<Uint32>(ms > 0 ? ms : 0)); }

}  // namespace quib
