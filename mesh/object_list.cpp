/*
 * Free functions over ObjectList: mirroring or cloning another list's objects through CreateObject
 * and CopyTo, broadcasting transforms, flags and Render to each object, and typed lookups and
 * engine hooks on the ExecutionContext. The transform setters pair output object i with an input
 * transform through previousTransform, which matches index to index only when both lists have the
 * same count.
 */
#include "mesh/object_list.h"

namespace quib {

void CopyInputs(const ObjectList& input, ObjectList& output, uint32_t mask) {
  // A longer output is emptied entirely rather than truncated, so all its objects are made again;
  // an output of equal or smaller count keeps its objects for reuse.
  if (input.count() < output.count()) output.clear();
  for (int i = 0; i < input.count(); ++i) {
    KBaseObject* source = input.at(i);
    if (i < output.count()) {
      // An object of another type is replaced by a blank one the source makes, so CopyTo always
      // meets an object of the source's own type.
      if (output.at(i)->typeId != source->typeId) output.replace(i, source->CreateObject());
    } else {
      output.append(source->CreateObject());
    }
    source->CopyTo(output.at(i), mask);
  }
}

void appendClones(ObjectList& list, const ObjectList& other) {
  for (const auto& source : other) {
    std::unique_ptr<KBaseObject> copy = source->CreateObject();
    source->CopyTo(copy.get(), CopyAll);
    list.append(std::move(copy));
  }
}

const ObjectTransform* previousTransform(const ObjectList& input, const ObjectList& output, int i) {
  if (input.count() == 0) return nullptr;
  // With equal counts output i pairs with input i; otherwise every output object takes input 0's
  // transform, e.g. 2 inputs and 5 outputs all use input 0. An empty input gives null.
  return &input.at(input.count() == output.count() ? i : 0)->transform;
}

void setTransformAll(const ObjectList& input, ObjectList& output, const Vec4& position,
                     const Vec4& rotationDeg, const Vec4& scale, const Vec4& pivot) {
  for (int i = 0; i < output.count(); ++i) {
    output.at(i)->SetTransform(position, rotationDeg, scale, pivot,
                               previousTransform(input, output, i));
  }
}

void setMatrixAll(const ObjectList& input, ObjectList& output, const Mat34& m) {
  for (int i = 0; i < output.count(); ++i) {
    output.at(i)->SetMatrix(m, previousTransform(input, output, i));
  }
}

void setInputChanged(ObjectList& list, bool changed) {
  for (const auto& object : list) object->inputChanged = changed;
}

void setRebuilt(ObjectList& list, bool rebuilt) {
  for (const auto& object : list) object->rebuilt = rebuilt;
}

bool renderAll(ObjectList& list, ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
               int32_t pass) {
  bool any = false;
  // Uses |= rather than ||, so every object is still rendered after one has returned true.
  for (const auto& object : list) any |= object->Render(frustum, lightIndex, skipMaterial, pass);
  return any;
}

ObjectList* outputObjectList(ExecutionContext& context) {
  return dynamic_cast<ObjectList*>(context.objectListOutput);
}

ObjectList* inputObjectList(ExecutionContext& context, int i) {
  // An out-of-range index, negative or too large, gives null instead of reading past the vector.
  if (i < 0 || i >= objectListInputCount(context)) return nullptr;
  return dynamic_cast<ObjectList*>(context.objectListInputs[i]);
}

std::unique_ptr<OutputObject> makeObjectList() { return std::make_unique<ObjectList>(); }

void prepareObjectList(OutputObject& list, bool inputsChanged) {
  auto* objects = dynamic_cast<ObjectList*>(&list);
  // Outputs that are not object lists are left untouched.
  if (!objects) return;
  setInputChanged(*objects, inputsChanged);
  setRebuilt(*objects, false);
}

}  // namespace quib
