// quibtool render: one node's output at one moment, without a window.
#pragma once
#include <iosfwd>
#include <string>

namespace quib {

struct PreviewRequest {
  std::string document;
  std::string label;  // the node: its first occurrence in document order
  std::string out;    // PNG
  double time = 0;    // seconds on the presentation clock
  int width = 512, height = 512;
};

// Bitmaps and textures are written as they are; a camera's view as its
// frame; object lists and scenes through a default camera (and, for bare
// objects, a light beside it) that frames their bounds. Returns 0 when the
// picture is written, 1 with a message on err otherwise.
int renderPreview(const PreviewRequest& request, std::ostream& err);

}  // namespace quib
