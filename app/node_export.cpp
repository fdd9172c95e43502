/*
 * Writes labelled nodes' outputs after playback. exportNodes finds each label by linear search,
 * updates that node and hands it to writeNodeOutput. writeNodeOutput picks a writer by the
 * output's dynamic type and the file name's ending. Each failure is logged and folded into one
 * result, and the remaining exports still run.
 */
#include "app/node_export.h"

#include "bitmap/bitmap.h"
#include "bitmap/bitmap_export.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "gpu/texture_export.h"
#include "mesh/obj_export.h"
#include "mesh/object_list.h"

namespace quib {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

OperatorNode* findNodeByLabel(Document& document, const std::string& label) {
  for (auto& node : document.nodes) {
    if (node->label == label) return node.get();
  }
  return nullptr;
}

bool writeNodeOutput(const OperatorNode& node, const std::string& file) {
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(node.output.get())) {
    // A name ending in ".pfm" gives PFM, any other gives PNG; the match is case-sensitive, so
    // "out.PFM" is written as PNG.
    return endsWith(file, ".pfm") ? writeBitmapPFM(*bitmap, file) : writeBitmapPNG(*bitmap, file);
  }
  if (const auto* texture = dynamic_cast<const KTexture*>(node.output.get())) {
    return writeTexturePNG(*texture, file);
  }
  if (const auto* objects = dynamic_cast<const ObjectList*>(node.output.get())) {
    if (endsWith(file, ".obj")) return writeObjectsOBJ(*objects, file);
    log("Export of node %s: object lists are written as Wavefront OBJ (FILE.obj).\n",
        node.label.c_str());
    return false;
  }
  log("Export of node %s: its output is neither a bitmap, a texture nor an object list.\n",
      node.label.c_str());
  return false;
}

bool exportNodes(Document& document, const std::vector<NodeExport>& exports) {
  bool allWritten = true;
  for (const NodeExport& e : exports) {
    OperatorNode* node = findNodeByLabel(document, e.label);
    if (!node) {
      log("Export: no node is labelled %s.\n", e.label.c_str());
      allWritten = false;
      continue;
    }
    // The node is brought up to date first, because the last frame may not have evaluated it.
    node->update();
    // writeNodeOutput is called before the && so that it still runs after an earlier failure.
    allWritten = writeNodeOutput(*node, e.file) && allWritten;
  }
  return allWritten;
}

}  // namespace quib
