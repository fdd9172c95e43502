// The output of every object-list operator: an ordered list of renderable
// objects it owns, and the broadcasts operators build on.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/context.h"
#include "engine/output.h"
#include "mesh/base_object.h"

namespace quib {

class ObjectList : public OutputObject {
 public:
  int count() const { return static_cast<int>(items_.size()); }
  KBaseObject* at(int i) const { return items_[i].get(); }
  void append(std::unique_ptr<KBaseObject> object) { items_.push_back(std::move(object)); }
  void replace(int i, std::unique_ptr<KBaseObject> object) { items_[i] = std::move(object); }
  void clear() { items_.clear(); }  // destroys every object
  void truncate(int n) {
    if (n < count()) items_.resize(n);
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<KBaseObject>> items_;
};

// Mirrors the input list into the output list: reuses output objects of the
// right type, makes new ones elsewhere, and copies each with the mask.
void CopyInputs(const ObjectList& input, ObjectList& output, uint32_t mask);

// Appends a full copy of every object of another list (Merge).
void appendClones(ObjectList& list, const ObjectList& other);

// The transform setters over a list; output object i takes the input's
// transform as its previous one (input i when the counts match, else input 0).
void setTransformAll(const ObjectList& input, ObjectList& output, const Vec4& position,
                     const Vec4& rotationDeg, const Vec4& scale, const Vec4& pivot);
void setMatrixAll(const ObjectList& input, ObjectList& output, const Mat34& m);

// The previous transform output object i takes from the input list, or null.
const ObjectTransform* previousTransform(const ObjectList& input, const ObjectList& output, int i);

void setInputChanged(ObjectList& list, bool changed);
void setRebuilt(ObjectList& list, bool rebuilt);

// The OR of every object's Render result.
bool renderAll(ObjectList& list, ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
               int32_t pass);

// Typed access to the execution context; null when the node's output (or
// input i) is not an object list.
ObjectList* outputObjectList(ExecutionContext& context);
ObjectList* inputObjectList(ExecutionContext& context, int i);
inline int objectListInputCount(const ExecutionContext& context) {
  return static_cast<int>(context.objectListInputs.size());
}

// The engine's hooks for object-list outputs.
std::unique_ptr<OutputObject> makeObjectList();
// Before a node executes: every object gets the node's inputsChanged and
// loses its rebuilt flag.
void prepareObjectList(OutputObject& list, bool inputsChanged);

}  // namespace quib
