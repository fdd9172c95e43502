/*
 * Splits a file-content block into a name view and a data view into the block, refusing negative
 * lengths or lengths past its end; any bytes after the data are ignored.
 */
#include "engine/document.h"
#include "engine/stream_reader.h"

namespace quib {

std::optional<EmbeddedFile> parseEmbeddedFile(std::string_view block) {
  StreamReader in(block);
  int32_t nameLength = 0, dataLength = 0;
  EmbeddedFile file;
  if (!in.readInt32(nameLength) || nameLength < 0) return std::nullopt;
  if (!in.readBytes(static_cast<size_t>(nameLength), file.name)) return std::nullopt;
  if (!in.readInt32(dataLength) || dataLength < 0) return std::nullopt;
  if (!in.readBytes(static_cast<size_t>(dataLength), file.data)) return std::nullopt;
  return file;
}

}  // namespace quib
