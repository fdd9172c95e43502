// The video subsystem: started once per user and stopped with the last one.
#pragma once

namespace quib {

// Selects the off-screen video driver (no visible window) unless the user
// already chose a driver in the environment. Call before the first
// VideoSession.
void preferOffscreenVideo();

// True when a display is reachable (a display-server variable is set or an
// off-screen driver was chosen).
bool displayAvailable();

// Holds the video subsystem for its lifetime; nested sessions share one.
class VideoSession {
 public:
  VideoSession();
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace quib
