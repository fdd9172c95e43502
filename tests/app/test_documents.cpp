#include "test_documents.h"

#include "engine/document.h"

namespace quib::test {

std::string writeFillDocument(const TempDir& dir, uint32_t colour, const std::string& frameScript) {
  RawDocument doc;
  RawNode fill;
  fill.label = "fill";
  fill.className = "Fill";
  fill.slots = {0, colour};  // Size 0: 16 pixels
  doc.nodes.push_back(fill);
  doc.frameScript = frameScript;
  doc.hasRoot = true;
  doc.root = 0;
  return dir.write("fill.quib", complement(serializeDocument(doc)));
}

}  // namespace quib::test
