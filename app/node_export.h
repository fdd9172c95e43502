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

// The first node with that label in document order, or null.
OperatorNode* findNodeByLabel(Document& document, const std::string& label);
// Writes a node's bitmap, texture or object list as the exports do; false
// (logged) for any other output.
bool writeNodeOutput(const OperatorNode& node, const std::string& file);

}  // namespace quib
