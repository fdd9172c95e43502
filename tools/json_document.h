// Documents as JSON: nodes by label, parameters by catalog name in their
// natural form, embedded files from disk, plus the raw fields that let a
// dumped document be built back byte for byte. docs/quib-json.md is the
// reference.
#pragma once
#include <string>

#include "engine/catalog.h"
#include "engine/document.h"
#include "tools/json_values.h"

namespace quib {

Json documentToJson(const RawDocument& doc, const OperatorRegistry& registry);
// Throws JsonError naming the node and the field. Files named by the JSON
// are read relative to files' folder.
RawDocument documentFromJson(const Json& json, const FileSource& files,
                             const OperatorRegistry& registry);

}  // namespace quib
