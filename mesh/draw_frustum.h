// The view frustum handed to every object's Render: six planes taken from
// the current GL matrices at the start of a scene render.
#pragma once

#include "mesh/base_object.h"

namespace quib {

struct FrustumPlane {
  float a = 0, b = 0, c = 0, d = 0;
};

struct ViewFrustum {
  FrustumPlane planes[6];
  bool enabled = false;

  // From projection × modelview, read back from GL; enables the frustum.
  void build();
  // Builds the planes from a column-major projection × modelview matrix.
  void buildFrom(const float clip[16]);
  // The world bounding sphere against the planes; true when disabled.
  bool contains(const ObjectBounds& bounds) const;
};

// A frustum that may be absent contains everything.
inline bool frustumContains(const ViewFrustum* frustum, const ObjectBounds& bounds) {
  return !frustum || frustum->contains(bounds);
}

}  // namespace quib
