// Execute functions of the modifiers, UV mapping, subdivision and reduction:
// each mirrors its first object-list input into its own list with its copy
// mask, then applies one operation to every object of the list.
#include <cmath>
#include <cstring>

#include "bitmap/bitmap.h"
#include "engine/context.h"
#include "engine/document.h"
#include "engine/log.h"
#include "mesh/byte_reader.h"
#include "mesh/kobject.h"
#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh/modifiers_placement.h"
#include "mesh/object_list.h"

namespace quib {

namespace {

// Widens a three-component slot to a Vec4 with w set to 0, the direction form.
Vec4 vec4At(const ExecutionContext& c, int slot) {
  const Vec3 v = c.vectorAt(slot);
  return {v.x, v.y, v.z, 0};
}

// Reads the slot as unsigned before converting, so the scaled parameters below are never negative.
float unsignedAt(const ExecutionContext& c, int slot) { return static_cast<float>(c.uintAt(slot)); }

// The common start: nothing without an object-list input; otherwise the
// first input mirrored into the node's own list.
struct Lists {
  ObjectList* input = nullptr;
  ObjectList* output = nullptr;
  // Converts to true only when both lists exist; every caller returns early otherwise.
  explicit operator bool() const { return input && output; }
};

Lists copyFirstInput(ExecutionContext& c, uint32_t mask) {
  Lists lists{inputObjectList(c, 0), outputObjectList(c)};
  // mask picks what the copy carries over; this file uses 0, CopyGeometry, CopyUV and CopyAll.
  if (lists) CopyInputs(*lists.input, *lists.output, mask);
  return lists;
}

// Runs operation on each object of the mirrored output list; when either list is missing, nothing
// happens.
template <class Operation>
void broadcast(ExecutionContext& c, uint32_t mask, Operation operation) {
  const Lists lists = copyFirstInput(c, mask);
  if (!lists) return;
  for (const auto& object : *lists.output) operation(*object);
}

}  // namespace

void executeVertexNoize(ExecutionContext& c) {
  using namespace slots::VertexNoize;
  broadcast(c, CopyGeometry, [&](KBaseObject& o) {
    // The Div slots are divided by 128 and the multiplier by 16; for example, DivX 64 gives 0.5
    // and Multiplier 32 gives 2.
    o.VertexNoise(c.intAt(kDirection), c.intAt(kSeed), unsignedAt(c, kDivX) / 128,
                  unsignedAt(c, kDivY) / 128, unsignedAt(c, kDivZ) / 128,
                  unsignedAt(c, kMultiplier) / 16);
  });
}

void executeSmooth(ExecutionContext& c) {
  using namespace slots::Smooth;
  broadcast(c, CopyGeometry,
            [&](KBaseObject& o) { o.Smooth(c.intAt(kSmoothness), c.intAt(kSmoothnessIt)); });
}

void executeTwist(ExecutionContext& c) {
  using namespace slots::Twist;
  // The Angle slot is in tenths of a degree, and 0.017453292 converts degrees to radians; for
  // example, 900 gives about 1.5708, or 90 degrees.
  const float angle = static_cast<float>(c.intAt(kAngle)) * 0.017453292f * 0.1f;
  broadcast(c, CopyGeometry,
            [&](KBaseObject& o) { o.Twist(vec4At(c, kReference), c.intAt(kAxis), angle); });
}

void executeBend(ExecutionContext& c) {
  using namespace slots::Bend;
  const float angle = static_cast<float>(c.intAt(kAngle)) * 0.017453292f * 0.1f;
  broadcast(c, CopyGeometry, [&](KBaseObject& o) { o.Bend(c.intAt(kAxis), angle); });
}

void executeTaper(ExecutionContext& c) {
  using namespace slots::Taper;
  broadcast(c, CopyGeometry, [&](KBaseObject& o) {
    // Amount and Curve are scaled by 0.02; for example, 50 gives 1.0.
    o.Taper(c.intAt(kAxis), c.intAt(kEffect), static_cast<float>(c.intAt(kAmount)) * 0.02f,
            static_cast<float>(c.intAt(kCurve)) * 0.02f);
  });
}

void executeMirror(ExecutionContext& c) {
  using namespace slots::Mirror;
  broadcast(c, CopyAll, [&](KBaseObject& o) {
    // Connect is narrowed to 0 or 1 for the uint8_t parameter.
    o.Mirror(c.intAt(kPlane), c.intAt(kConnect) != 0 ? 1 : 0, c.floatAt(kPosition));
  });
}

void executeDisplace(ExecutionContext& c) {
  using namespace slots::Displace;
  // The object list and one bitmap, nothing else.
  if (c.inputCount != 2 || c.bitmapInputs.size() != 1 || !c.bitmapInputs[0]) return;
  // A bitmap input of any other type makes the operator do nothing.
  const auto* bitmap = dynamic_cast<const Bitmap*>(c.bitmapInputs[0]);
  if (!bitmap) return;
  broadcast(c, CopyGeometry, [&](KBaseObject& o) {
    // Multiplier is scaled by 1/255; for example, 255 gives 1.
    o.Displace(unsignedAt(c, kMultiplier) / 255, c.intAt(kDirection), c.intAt(kChannel),
               bitmap->pixels, bitmap->side);
  });
}

void executeTransform(ExecutionContext& c) {
  using namespace slots::Transform;
  // CopyAll is used because TransformCopies rebuilds the vertices, faces and UV channels.
  broadcast(c, CopyAll, [&](KBaseObject& o) {
    o.TransformCopies(vec4At(c, kPosition), vec4At(c, kRotation), vec4At(c, kScale),
                      c.intAt(kNoise), c.intAt(kCount), c.intAt(kDistribution),
                      c.floatAt(kScaleUniformness));
  });
}

void executeSetTransform(ExecutionContext& c) {
  using namespace slots::SetTransform;
  // Mask 0 is used; setTransformAll takes both lists along with the position, rotation, scale and
  // pivot.
  const Lists lists = copyFirstInput(c, 0);
  if (!lists) return;
  setTransformAll(*lists.input, *lists.output, vec4At(c, kPosition), vec4At(c, kRotation),
                  vec4At(c, kScale), vec4At(c, kPivot));
}

// TimeIndex names a time source the player never fills; Param stays the
// frame position.
void executeSetTransform2(ExecutionContext& c) {
  using namespace slots::SetTransform2;
  const Lists lists = copyFirstInput(c, 0);
  if (!lists) return;
  const std::optional<EmbeddedFile> file = parseEmbeddedFile(c.textParam());
  // An unparsable text is treated like an empty file, and the mirrored transforms are kept.
  if (!file || file->data.empty()) return;  // no path: the transforms stay as they are
  const std::optional<Mat34> m = transformPathMatrix(file->data, c.floatAt(kParam));
  if (!m) {
    log("Set Transform2: the path file is too short for its header; the transforms stay");
    return;
  }
  setMatrixAll(*lists.input, *lists.output, *m);
}

void executeNullTransform(ExecutionContext& c) {
  using namespace slots::NullTransform;
  const Lists lists = copyFirstInput(c, 0);
  // Only the first output object takes the matrix read from the text. An empty list, or no text,
  // does nothing.
  if (!lists || lists.output->count() == 0 || !c.text) return;
  const std::optional<Mat34> m = nullTransformMatrix(*c.text, c.floatAt(kTimeValue));
  if (m) lists.output->at(0)->SetMatrix(*m, nullptr);
}

void executeShake(ExecutionContext& c) {
  using namespace slots::Shake;
  broadcast(c, 0, [&](KBaseObject& o) {
    // Randomness is scaled by 0.1 and Value by 10; for example, Randomness 5 gives 0.5.
    o.Shake(vec4At(c, kPosition), vec4At(c, kRotation), vec4At(c, kScale), c.intAt(kType),
            static_cast<float>(c.intAt(kRandomness)) * 0.1f, c.floatAt(kValue) * 10,
            c.floatAt(kScaleUniformness));
  });
}

void executeCollapse(ExecutionContext& c) {
  const Lists lists = copyFirstInput(c, CopyAll);
  if (!lists || lists.output->count() == 0) return;
  // The first output object must be a mesh. It receives every mesh of the list, itself included,
  // as meshes[0].
  KObject* receiver = asMesh(lists.output->at(0));
  if (!receiver) return;
  std::vector<KObject*> meshes;
  for (const auto& object : *lists.output) {
    if (KObject* mesh = asMesh(object.get())) meshes.push_back(mesh);
  }
  // Inputs after the first are read directly, without copying, and only their meshes are merged.
  for (int i = 1; i < objectListInputCount(c); ++i) {
    ObjectList* other = inputObjectList(c, i);
    if (!other) continue;
    for (const auto& object : *other) {
      if (KObject* mesh = asMesh(object.get())) meshes.push_back(mesh);
    }
  }
  receiver->Collapse(meshes.data(), static_cast<int32_t>(meshes.size()));
  // Only the receiver stays in the output list once the other meshes are merged into it.
  lists.output->truncate(1);
}

void executeUVW(ExecutionContext& c) {
  using namespace slots::UVW;
  Vec4 scale = vec4At(c, kScale);
  for (float* s : {&scale.x, &scale.y, &scale.z}) {
    // A zero scale component is treated as 1 so that its inverse below stays finite.
    if (*s == 0) *s = 1;
  }
  // MapUV takes the inverse scale; for example, a scale of 2 passes 0.5.
  const Vec4 inverseScale{1 / scale.x, 1 / scale.y, 1 / scale.z, 0};
  broadcast(c, CopyUV, [&](KBaseObject& o) {
    o.MapUV(c.intAt(kType), c.intAt(kChannel), c.intAt(kFlipU), c.intAt(kFlipV), c.intAt(kCap),
            c.intAt(kDepth), c.intAt(kPage), vec4At(c, kPosition), vec4At(c, kRotation),
            inverseScale, vec4At(c, kTile));
    if (KObject* mesh = asMesh(&o)) mesh->showMapping = 1;
  });
}

void executeNullUV(ExecutionContext& c) {
  using namespace slots::NullUV;
  const Lists lists = copyFirstInput(c, CopyAll);
  if (!lists || lists.output->count() == 0 || !c.text) return;
  KObject* mesh = asMesh(lists.output->at(0));
  if (!mesh) return;
  const int32_t channel = c.intAt(kChannel);
  // Channel indices outside the channel array are refused before LoadDataChannel runs.
  if (channel < 0 || channel >= kUVChannelCount) {
    log("NullUV: channel %d is outside 0 ... 7; the channels stay as they are", channel);
    return;
  }
  mesh->LoadDataChannel(channel, *c.text);
}

void executeSubdiv(ExecutionContext& c) {
  using namespace slots::Subdiv;
  broadcast(c, CopyAll, [&](KBaseObject& o) {
    o.Subdivide(c.intAt(kDiv), c.intAt(kSharpness), c.intAt(kSharpnessSM));
  });
}

void executeReduction(ExecutionContext& c) {
  using namespace slots::Reduction;
  // Amount is divided by 255; for example, 128 gives about 0.502.
  const float amount = static_cast<float>(c.intAt(slots::Reduction::kAmount)) / 255;
  broadcast(c, CopyAll, [&](KBaseObject& o) { o.Reduce(amount); });
}

}  // namespace quib
