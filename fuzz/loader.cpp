// Fuzzes the document loader: any stored file either is refused with a
// reason or gives nodes that link, evaluate and tear down cleanly; a parsed
// document always writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/document.h"
#include "engine/time_channels.h"

namespace {

const quib::OperatorRegistry& catalog() {
  static const quib::OperatorRegistry registry = [] {
    quib::OperatorRegistry r;
    r.build();
    return r;
  }();
  return registry;
}

void evaluate(quib::Document& doc) {
  for (auto& node : doc.nodes)
    if (node->role == quib::kRoleFetch) node->update();
  for (int frame = 0; frame < 2 && doc.root; ++frame) {
    doc.root->invalidate();
    doc.root->update();
  }
  for (auto& node : doc.nodes)
    if (node->hasText) quib::parseEmbeddedFile(node->baseText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  const std::string stream = quib::complement(stored);
  std::string error;
  std::optional<quib::RawDocument> raw = quib::parseDocument(stream, catalog(), error);
  if (!raw) {
    if (error.empty()) __builtin_trap();  // every refusal has a reason
    return 0;
  }
  if (quib::serializeDocument(*raw) != stream) __builtin_trap();

  // Let keyframes see a time that depends on the input.
  quib::TimeChannels& channels = quib::timeChannels();
  for (int i = 1; i < quib::TimeChannels::kCount; ++i)
    channels[i].current = static_cast<float>(size % 97) * 0.37f;
  quib::Document doc;
  quib::buildNodes(*raw, catalog(), doc);
  evaluate(doc);
  doc.clear();
  quib::storeRegistry().reset();
  return 0;
}
