// --export-node: a node's output written to a file after the last frame.
#pragma once
#include <vector>

#include "app/options.h"
#include "engine/document.h"

namespace quib {

// Finds each label's first node in document order, brings it up to date
// and writes its bitmap, texture or object list (as OBJ). Returns false
// when any export failed (each failure is logged).
bool exportNodes(Document& document, const std::vector<NodeExport>& exports);

}  // namespace quib
