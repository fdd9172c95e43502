// Fuzzes the embedded mesh formats (mesh records and model files): a load
// refuses or gives a mesh whose indices and channels hold together.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/log.h"
#include "mesh/kobject.h"

namespace {

void checkWhole(const quib::KObject& mesh) {
  for (const quib::Face& f : mesh.faces)
    for (int32_t v : f.v)
      if (v < 0 || v >= mesh.VertexCount()) __builtin_trap();
  for (const auto& channel : mesh.uvChannels)
    if (channel && channel->uvFaceCount() != mesh.FaceCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (quib::setLogSink([](const char*) {}), true);
  (void)quiet;
  // First byte: which format; next four: the frame word of a model file.
  if (size < 5) return 0;
  uint32_t frameBits = 0;
  std::memcpy(&frameBits, data + 1, 4);
  const std::string_view file(reinterpret_cast<const char*>(data) + 5, size - 5);
  quib::KObject mesh;
  const bool loaded = data[0] % 2 ? mesh.LoadMeshRecord(file)
                                  : mesh.LoadModelFile(file, static_cast<float>(data[0] / 2) - 4.0f, frameBits);
  if (loaded) checkWhole(mesh);
  return 0;
}
