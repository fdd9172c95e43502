// The compiled display list of a mesh, with what it captured when it was
// compiled: the texture table and the tangent switch. A list whose capture
// differs from the current draw is compiled anew.
#pragma once
#include <cstdint>

namespace quib {

struct DrawCapture {
  int32_t texUnits[8] = {};
  int32_t texChannels[8] = {};
  int32_t texCount = 0;
  bool tangentsOn = false;
  int32_t tangentAttribute = -1;
  int32_t binormalAttribute = -1;

  bool operator==(const DrawCapture& other) const;
};

// Owns one GL display-list name (0 = none) and deletes it with itself.
class DisplayList {
 public:
  DisplayList() = default;
  DisplayList(const DisplayList&) = delete;
  DisplayList& operator=(const DisplayList&) = delete;
  ~DisplayList() { release(); }

  uint32_t name() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  // Deletes the list (a current GL context is needed when there is one).
  void release();
  // A fresh list name; false when GL gives none.
  bool generate();

  DrawCapture capture;

 private:
  uint32_t name_ = 0;
};

}  // namespace quib
