/*
 * Makes a node's output object by kind through the makers in the process-wide table.
 */
#include "engine/output.h"

#include "engine/catalog.h"

namespace quib {

namespace {
std::unique_ptr<OutputObject> makeWith(OutputMaker maker) {
  // A kind whose maker is unset still gets a plain OutputObject, not null.
  return maker ? maker() : std::make_unique<OutputObject>();
}
}  // namespace

std::unique_ptr<OutputObject> OutputKinds::make(int kind) const {
  switch (kind) {
    case kOutputTexture: return makeWith(texture);
    case kOutputBitmap: return makeWith(bitmap);
    case kOutputScene: return makeWith(scene);
    case kOutputObjectList: return makeWith(objectList);
    case kOutputLight: return makeWith(light);
    default: return nullptr;  // camera and the none kinds have no output object
  }
}

OutputKinds& outputKinds() {
  static OutputKinds kinds;
  return kinds;
}

}  // namespace quib
