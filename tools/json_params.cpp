/*
 * Converts the text and data parameters of nodes between stored bytes and JSON. Placeholder
 * parameters are plain data blocks. Text parameters whose secondReference is 1 hold an embedded
 * file, built by embedFile from a little-endian name length, the name, a little-endian length of
 * the contents plus one, the contents and a closing NUL. Reading accepts a path, base64, raw
 * bytes, a mesh converted from OBJ files, or a freshly encoded video clip, and passes anything
 * else to fail with the given location.
 */
#include "tools/json_params.h"

#include <cstring>
#include <filesystem>

#include "engine/document.h"
#include "tools/base64.h"
#include "tools/mesh_embed.h"
#include "tools/video_clip.h"

namespace quib {

namespace {

void appendInt32(std::string& out, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  // Writes the value little-endian, so 5 becomes the bytes 05 00 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::string decoded(const Json& value, const std::string& where) {
  if (!value.is_string()) fail(where, "base64 must be a string, not " + describe(value));
  std::optional<std::string> bytes = decodeBase64(value.get<std::string>());
  if (!bytes) fail(where, "the base64 text is not valid");
  return *bytes;
}

std::string optionalName(const Json& value, const std::string& fallback, const std::string& where) {
  if (!value.contains("name")) return fallback;
  if (!value["name"].is_string()) fail(where, "\"name\" must be a string");
  return value["name"].get<std::string>();
}

// Unlike a type check, this only rejects unknown keys; callers make sure the value is an object
// first.
void onlyKeys(const Json& value, std::initializer_list<const char*> allowed, const std::string& where) {
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool known = false;
    for (const char* key : allowed) known = known || it.key() == key;
    if (!known) fail(where, "unknown field \"" + it.key() + "\"");
  }
}

std::vector<std::string> meshPaths(const Json& value, const FileSource& files,
                                   const std::string& where) {
  std::vector<std::string> paths;
  if (value.is_string()) {
    paths.push_back(files.resolve(value.get<std::string>()));
  } else if (value.is_array() && !value.empty()) {
    for (const Json& item : value) {
      if (!item.is_string()) fail(where, "mesh frames must be file names");
      paths.push_back(files.resolve(item.get<std::string>()));
    }
  } else {
    fail(where, "\"mesh\" takes an OBJ file name or a list of them");
  }
  return paths;
}

std::string meshData(const OperatorClass& cls, const Json& value, const FileSource& files,
                     const std::string& where) {
  std::vector<std::string> paths = meshPaths(value["mesh"], files, where);
  std::string error, data;
  // Classes are chosen by exact catalog name; NullObj takes a single OBJ file, while Load F3D
  // takes one or more frames.
  if (cls.name == "NullObj") {
    if (paths.size() != 1) fail(where, "NullObj takes one OBJ file");
    data = nullObjDataFromObj(paths[0], error);
  } else if (cls.name == "Load F3D") {
    data = f3dFromObj(paths, error);
    // Only the F3D data is wrapped as an embedded file, named model.f3d unless "name" is given;
    // NullObj data is returned as is.
    if (!data.empty()) data = embedFile(optionalName(value, "model.f3d", where), data);
  } else {
    fail(where, "meshes are embedded only in NullObj and Load F3D");
  }
  if (data.empty()) fail(where, error.empty() ? "the mesh could not be embedded" : error);
  return data;
}

// {"video": {"seconds": 4, "width": 256, "height": 256, "codec": "mpeg4"}}:
// the example clip, encoded now.
std::string videoClip(const Json& value, const std::string& where) {
  const Json& v = value["video"];
  if (!v.is_object()) fail(where, "\"video\" takes an object of clip settings");
  onlyKeys(v, {"seconds", "width", "height", "codec"}, where);
  auto number = [&](const char* key, double fallback) {
    if (!v.contains(key)) return fallback;
    if (!v[key].is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    return v[key].get<double>();
  };
  ClipSettings settings;
  settings.seconds = number("seconds", settings.seconds);
  const double width = number("width", settings.width), height = number("height", settings.height);
  // Checked as doubles before casting, so NaN fails the test and 16.5 becomes 16.
  if (!(width >= 16 && width <= 4096 && height >= 16 && height <= 4096))
    fail(where, "a video is 16 to 4096 pixels a side");
  settings.width = static_cast<int32_t>(width);
  settings.height = static_cast<int32_t>(height);
  if (v.contains("codec")) {
    if (!v["codec"].is_string()) fail(where, "\"codec\" must be an encoder name");
    settings.codec = v["codec"].get<std::string>();
  }
  std::string error;
  const std::string clip = encodeDemoClip(settings, error);
  if (clip.empty()) fail(where, "the video could not be made: " + error);
  return embedFile(optionalName(value, "clip.avi", where), clip);
}

Json embeddedToJson(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  std::optional<EmbeddedFile> file = parseEmbeddedFile(bytes);
  // The file counts as canonical only when the two 4-byte lengths, the name and the data cover
  // every byte, the data ends in NUL and the name is UTF-8. Only then can embedFile rebuild
  // identical bytes from the name and the base64; anything else is kept raw.
  const bool canonical = file && 8 + file->name.size() + file->data.size() == bytes.size() &&
                         !file->data.empty() && file->data.back() == '\0' && isUtf8(file->name);
  if (!canonical) return Json{{"raw", encodeBase64(bytes)}};
  return Json{{"name", std::string(file->name)},
              {"base64", encodeBase64(file->data.substr(0, file->data.size() - 1))}};
}

std::string embeddedFromJson(const OperatorClass& cls, const Json& value, const FileSource& files,
                             const std::string& where) {
  if (value.is_null()) return {};
  if (!value.is_object()) fail(where, "an embedded file is null or an object, not " + describe(value));
  onlyKeys(value, {"file", "base64", "raw", "mesh", "video", "name"}, where);
  // When several forms are given, the first present in this order wins: raw, mesh, video, file,
  // base64.
  if (value.contains("raw")) return decoded(value["raw"], where);
  if (value.contains("mesh")) return meshData(cls, value, files, where);
  if (value.contains("video")) return videoClip(value, where);
  if (value.contains("file")) {
    if (!value["file"].is_string()) fail(where, "\"file\" must be a path");
    const std::string path = value["file"].get<std::string>();
    const std::string name = std::filesystem::path(path).filename().string();
    return embedFile(optionalName(value, name, where), files.read(path, where));
  }
  if (value.contains("base64"))
    return embedFile(optionalName(value, "", where), decoded(value["base64"], where));
  fail(where, "an embedded file needs \"file\", \"base64\", \"raw\", \"mesh\" or \"video\"");
}

std::string blobFromJson(const OperatorClass& cls, const Json& value, const FileSource& files,
                         const std::string& where) {
  if (value.is_null()) return {};
  if (!value.is_object()) fail(where, "a data block is null or an object, not " + describe(value));
  onlyKeys(value, {"file", "base64", "raw", "mesh"}, where);
  // A data block must have exactly one key, so raw and base64 cannot both appear.
  if (value.size() != 1) fail(where, "a data block takes exactly one of its forms");
  if (value.contains("mesh")) return meshData(cls, value, files, where);
  if (value.contains("file")) {
    if (!value["file"].is_string()) fail(where, "\"file\" must be a path");
    return files.read(value["file"].get<std::string>(), where);
  }
  // For a data block, raw and base64 both decode straight to the bytes; neither is wrapped by
  // embedFile.
  return decoded(value.contains("raw") ? value["raw"] : value["base64"], where);
}

}  // namespace

std::string embedFile(const std::string& name, const std::string& contents) {
  std::string out;
  appendInt32(out, static_cast<int32_t>(name.size()));
  out += name;
  // The stored length counts the closing NUL, so 3 bytes of contents store 4.
  appendInt32(out, static_cast<int32_t>(contents.size() + 1));
  out += contents;
  out.push_back('\0');
  return out;
}

Json textParamToJson(const OperatorClass&, const ParamDesc& param, const std::string& bytes) {
  if (param.type == kParamPlaceholder)
    return bytes.empty() ? Json(nullptr) : Json{{"base64", encodeBase64(bytes)}};
  if (param.secondReference == 1) return embeddedToJson(bytes);
  return textToJson(bytes);
}

std::string textParamFromJson(const OperatorClass& cls, const ParamDesc& param, const Json& value,
                              const FileSource& files, const std::string& where) {
  if (param.type == kParamPlaceholder) return blobFromJson(cls, value, files, where);
  if (param.secondReference == 1) return embeddedFromJson(cls, value, files, where);
  return textFromJson(value, files, where);
}

}  // namespace quib
