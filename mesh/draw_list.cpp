/*
 * Keeps the one GL display-list name a DisplayList owns and compares what a list was compiled with
 * against the current draw.
 */
#include "mesh/draw_list.h"

#include "platform/gl.h"

namespace quib {

bool DrawCapture::operator==(const DrawCapture& other) const {
  if (texCount != other.texCount || tangentsOn != other.tangentsOn) return false;
  // Only the first texCount entries count, and the attribute slots count only with tangents on, so
  // leftover values do not force a recompile.
  if (tangentsOn && (tangentAttribute != other.tangentAttribute ||
                     binormalAttribute != other.binormalAttribute)) {
    return false;
  }
  for (int i = 0; i < texCount; ++i) {
    if (texUnits[i] != other.texUnits[i] || texChannels[i] != other.texChannels[i]) return false;
  }
  return true;
}

void DisplayList::release() {
  if (name_ != 0) glDeleteLists(name_, 1);
  name_ = 0;
}

bool DisplayList::generate() {
  // Deletes any old name first, so a DisplayList never holds two.
  release();
  name_ = glGenLists(1);
  return name_ != 0;
}

}  // namespace quib
