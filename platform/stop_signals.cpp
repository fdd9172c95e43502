/*
 * Handlers only store the signal number in a sig_atomic_t, the one kind of write a handler may
 * make; stopSignal and clearStopSignal read and reset it.
 */
#include "platform/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace quib {

namespace {

volatile std::sig_atomic_t recordedSignal = 0;

void recordSignal(int number) { recordedSignal = number; }

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume instead of failing.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return recordedSignal; }

void clearStopSignal() { recordedSignal = 0; }

}  // namespace quib
