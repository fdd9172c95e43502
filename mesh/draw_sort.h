// Back-to-front ordering of a mesh's faces and instances by eye-space depth.
#pragma once
#include <vector>

#include "mesh/kobject.h"

namespace quib {

// Ascending by depth: a quicksort with the middle element as pivot and
// Hoare's partition, so equal keys land as they always have.
void sortByDepth(std::vector<FaceDepth>& order);

// Eye-space z of a point under a column-major modelview matrix.
inline float eyeDepth(const float modelview[16], const Vec4& p) {
  return modelview[2] * p.x + modelview[6] * p.y + modelview[10] * p.z + modelview[14];
}

// Keys from the current GL modelview; the farthest come first.
void sortFaces(KObject& mesh);
void sortInstances(KObject& mesh);

}  // namespace quib
