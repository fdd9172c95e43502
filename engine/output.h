// Output objects: what a node produces. The engine knows them only through
// this base; each operator family defines its kind (Bitmap, KTexture,
// ObjectList, KLight, KScene) and registers how to make one.
#pragma once
#include <memory>
#include <vector>

namespace quib {

class OutputObject {
 public:
  virtual ~OutputObject() = default;
  // Lets go of what running the node again would make anew (a bitmap's
  // pixels); the node is then run again before anything reads it.
  virtual void dropContents() {}
};

using OutputMaker = std::unique_ptr<OutputObject> (*)();
// Brings the input bitmaps of one execution to one side (the largest).
using BitmapEqualiser = void (*)(const std::vector<OutputObject*>& bitmaps);
// Marks every object of a list with the node's inputsChanged and clears
// their rebuilt flags before the node executes.
using ObjectListPreparer = void (*)(OutputObject& list, bool inputsChanged);

// The process-wide table of output kinds. A kind without a maker gets a
// plain OutputObject, so nodes of families not yet registered still work.
struct OutputKinds {
  OutputMaker texture = nullptr;
  OutputMaker bitmap = nullptr;
  OutputMaker scene = nullptr;
  OutputMaker objectList = nullptr;
  OutputMaker light = nullptr;
  BitmapEqualiser equaliseBitmaps = nullptr;
  ObjectListPreparer prepareObjectList = nullptr;

  std::unique_ptr<OutputObject> make(int kind) const;
  void reset() { *this = OutputKinds{}; }
};

OutputKinds& outputKinds();

}  // namespace quib
