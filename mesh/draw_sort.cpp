/*
 * Orders a mesh's faces or instances by eye-space depth under the current GL modelview. Each sort
 * writes one FaceDepth per item, holding its index and depth, into a vector resized to the item
 * count, then sorts it ascending. Eye-space z is negative in front of a GL camera, so ascending
 * order puts the farthest item first.
 */
#include "mesh/draw_sort.h"

#include <utility>

#include "platform/gl.h"

namespace quib {

namespace {

// Recurses into the smaller part and loops over the larger, so the stack
// stays shallow whatever the keys.
void quickSort(FaceDepth* items, int lo, int hi) {
  while (lo < hi) {
    // The pivot is the key of the middle element. The inner loops stop at any element equal to it,
    // so neither scan runs past the range.
    const float pivot = items[lo + (hi - lo) / 2].depth;
    int i = lo, j = hi;
    while (i <= j) {
      while (pivot > items[i].depth) ++i;
      while (pivot < items[j].depth) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        ++i;
        --j;
      }
    }
    // For lo = 0 and hi = 9 with j = 2 and i = 3 after partitioning, the call recurses on 0..2 and
    // loops on 3..9.
    if (j - lo < hi - i) {
      if (lo < j) quickSort(items, lo, j);
      lo = i;
    } else {
      if (i < hi) quickSort(items, i, hi);
      hi = j;
    }
  }
}

void resizeOrder(std::vector<FaceDepth>& order, size_t count) {
  if (order.size() != count) order.resize(count);
}

}  // namespace

void sortByDepth(std::vector<FaceDepth>& order) {
  // Empty and one-element orders are left untouched.
  if (order.size() > 1) quickSort(order.data(), 0, static_cast<int>(order.size()) - 1);
}

void sortFaces(KObject& mesh) {
  float modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  resizeOrder(mesh.faceOrder, mesh.faces.size());
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const Face& f = mesh.faces[i];
    const Vec4 centre = (mesh.vertices[f.v[0]].position + mesh.vertices[f.v[1]].position +
                         mesh.vertices[f.v[2]].position) *
                        0.33333331f;
    mesh.faceOrder[i] = {static_cast<int32_t>(i), eyeDepth(modelview, centre)};
  }
  sortByDepth(mesh.faceOrder);
}

void sortInstances(KObject& mesh) {
  float modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  resizeOrder(mesh.instanceOrder, mesh.instances.size());
  for (size_t i = 0; i < mesh.instances.size(); ++i) {
    // Each instance is keyed by where its matrix places the mesh's world centre.
    const Vec4 placed = mesh.instances[i].matrix.applyPoint(mesh.bounds.worldCenter);
    mesh.instanceOrder[i] = {static_cast<int32_t>(i), eyeDepth(modelview, placed)};
  }
  sortByDepth(mesh.instanceOrder);
}

}  // namespace quib
