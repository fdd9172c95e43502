/*
 * Builds small documents as RawDocument values, serialises and complements them, writes them into
 * the temporary folder and returns the file's path.
 */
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

std::string writeUploadDocument(const TempDir& dir, uint32_t colour, const std::string& frameScript) {
  RawDocument doc;
  RawNode fill;
  fill.label = "fill";
  fill.className = "Fill";
  fill.slots = {0, colour};
  RawNode texture;
  texture.label = "texture";
  texture.className = "GL Texture";
  // GL Texture takes eleven zero slots, and its only input is the Fill at index 0.
  texture.slots.assign(11, 0);
  texture.inputs = {0};
  RawNode select;
  select.label = "select";
  select.className = "SelectGLTex";
  select.slots = {0};
  select.inputs = {1};
  doc.nodes = {fill, texture, select};
  doc.frameScript = frameScript;
  doc.hasRoot = true;
  // The root is the selecting node, so evaluating it pulls in the texture and then the Fill.
  doc.root = 2;
  return dir.write("upload.quib", complement(serializeDocument(doc)));
}

}  // namespace quib::test
