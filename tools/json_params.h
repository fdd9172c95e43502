// Text-carrying parameters in JSON: script-visible texts, embedded files
// and the data blocks of placeholder parameters.
#pragma once
#include <string>

#include "engine/catalog.h"
#include "tools/json_values.h"

namespace quib {

Json textParamToJson(const OperatorClass& cls, const ParamDesc& param, const std::string& bytes);
std::string textParamFromJson(const OperatorClass& cls, const ParamDesc& param, const Json& value,
                              const FileSource& files, const std::string& where);

// The stored form of an embedded file: int32 name length, name, int32 data
// length, data (the contents and a NUL).
std::string embedFile(const std::string& name, const std::string& contents);

}  // namespace quib
