/*
 * Converts a RawDocument to a JSON tree and back. documentToJson names nodes through NodeNames and
 * writes each node with nodeToJson, which stores parameters in catalog form plus the raw fields
 * (slots, track count, tails, unused words) needed to rebuild the same bytes. documentFromJson
 * hands the tree to a DocumentReader. The reader checks the top-level keys and indexes the labels
 * of all nodes first, so inputs and root can refer forward. It then reads each node's record
 * fields, class, slots, params, text, script, tracks and inputs in that order, passing every
 * problem to fail with a location string that grows as reading descends.
 */
#include "tools/json_document.h"

#include <map>

#include "tools/base64.h"
#include "tools/json_params.h"

namespace quib {

namespace {

// Only the part of a stored class name before the first NUL is looked up; with no NUL, find gives
// npos and the whole string is kept.
std::string uptoNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// A class carries node text when its second parameter is text or placeholder. For such classes the
// writer emits a non-zero slots[1] as textWord, and the reader puts textWord back into slots[1].
bool carriesText(const OperatorClass& cls) {
  return cls.params.size() >= 2 &&
         (cls.params[1].type == kParamText || cls.params[1].type == kParamPlaceholder);
}

// Returns nullptr for any type outside the five known ones, so writers fall back to the number.
const char* trackTypeName(int32_t type) {
  switch (type) {
    case 0: return "none";
    case kKeysInteger: return "integer";
    case kKeysFloat: return "float";
    case kKeysColour: return "colour";
    case kKeysVector: return "vector";
    default: return nullptr;
  }
}

// ---- writing JSON ----

// How other nodes name a node: its label when that is unique, else its index.
class NodeNames {
 public:
  explicit NodeNames(const RawDocument& doc) {
    for (const RawNode& node : doc.nodes) ++count_[node.label];
    for (const RawNode& node : doc.nodes) labels_.push_back(node.label);
  }
  Json reference(int32_t index) const {
    const std::string& label = labels_[static_cast<size_t>(index)];
    // A label is used only if it is non-empty, held by exactly one node and valid UTF-8. For
    // example, two nodes both labelled "blur" are referenced by index, which keeps them readable
    // by resolve, since resolve rejects shared labels.
    if (!label.empty() && count_.at(label) == 1 && isUtf8(label)) return label;
    return index;
  }

 private:
  // Counts nodes per label, duplicates included; labels_ keeps each node's label in node order for
  // lookup by index.
  std::map<std::string, int> count_;
  std::vector<std::string> labels_;
};

// Uses the short [frame, value] form only when the words the type does not use are zero, because
// that form carries only the used words. Otherwise all four words are kept raw. For example, an
// integer key at frame 10 with words {5,0,0,0} becomes [10, 5].
Json keyToJson(int32_t type, const Keyframe& key) {
  const uint32_t* w = key.words;
  switch (type) {
    case kKeysInteger:
      if (!w[1] && !w[2] && !w[3]) return Json::array({key.time, static_cast<int32_t>(w[0])});
      break;
    case kKeysFloat:
      if (!w[1] && !w[2] && !w[3]) return Json::array({key.time, wordToJson(kParamFloat, w[0])});
      break;
    case kKeysColour:
      if (!w[1] && !w[2] && !w[3]) return Json::array({key.time, colourText(w[0])});
      break;
    case kKeysVector:
      if (!w[3]) return Json::array({key.time, vectorToJson(w)});
      break;
    default: break;
  }
  return Json{{"frame", key.time}, {"words", Json::array({w[0], w[1], w[2], w[3]})}};
}

Json trackToJson(const RawTrack& track) {
  Json keys = Json::array();
  for (const Keyframe& key : track.keys) keys.push_back(keyToJson(track.type, key));
  const char* name = trackTypeName(track.type);
  // Unknown type numbers are written as integers, which readTrack accepts through intFrom.
  return Json{{"type", name ? Json(name) : Json(track.type)}, {"keys", keys}};
}

// A track is worth writing if it has a non-zero type or any key; all others are left out of
// "keys".
bool meaningful(const RawTrack& track) { return track.type != 0 || !track.keys.empty(); }

void writeTracks(const RawNode& node, const OperatorClass& cls, Json& out) {
  // Finds the last meaningful track. Tracks up to it are written by parameter name, and the empty
  // ones between are skipped, because the reader recreates them when it resizes its track list.
  int last = -1;
  for (size_t i = 0; i < node.tracks.size(); ++i)
    if (meaningful(node.tracks[i])) last = static_cast<int>(i);
  if (last >= 0) {
    Json keys = Json::object();
    for (int i = 0; i <= last; ++i)
      if (meaningful(node.tracks[i])) keys[cls.params[i].name] = trackToJson(node.tracks[i]);
    out["keys"] = keys;
  }
  // trackCount appears only when the stored list is longer than the last meaningful track plus
  // one. For example, 6 tracks whose last keyed one is at index 2 give trackCount 6, and
  // readTracks resizes back to it. No tracks at all gives last = -1 and no count.
  if (node.tracks.size() != static_cast<size_t>(last + 1)) out["trackCount"] = node.tracks.size();
  if (!node.keyframeTail.empty()) out["keyframeTail"] = encodeBase64(node.keyframeTail);
}

void writeParams(const RawNode& node, const OperatorClass& cls, Json& out) {
  // Named non-text parameters are decoded from slots only when the slot count matches the class.
  // Otherwise params holds just the text parameters, and the raw slots are written whole.
  const bool slotsMatch = node.slots.size() == static_cast<size_t>(cls.slotCount);
  Json params = Json::object();
  for (const ParamDesc& p : cls.params) {
    if (p.type == kParamText || p.type == kParamPlaceholder)
      params[p.name] = textParamToJson(cls, p, node.text);
    else if (!slotsMatch)
      continue;
    else if (p.type == kParamVector)
      params[p.name] = vectorToJson(&node.slots[static_cast<size_t>(p.slot)]);
    else
      params[p.name] = wordToJson(p.type, node.slots[static_cast<size_t>(p.slot)]);
  }
  out["params"] = params;
  if (!slotsMatch)
    out["slots"] = node.slots;
  else if (carriesText(cls) && node.slots[1] != 0)
    out["textWord"] = node.slots[1];
  // Text on a class with no text parameter is still kept, under ignoredText, so it survives a
  // round trip.
  if (!carriesText(cls) && !node.text.empty()) out["ignoredText"] = textToJson(node.text);
}

Json nodeToJson(const RawNode& node, const OperatorRegistry& registry, const NodeNames& names) {
  // The class found by findClass is used even if its name differs from the stored one;
  // storedClassName then records the exact stored bytes.
  const OperatorClass& cls = registry.at(registry.findClass(uptoNul(node.className)));
  Json out = Json::object();
  out["label"] = textToJson(node.label);
  out["class"] = cls.name;
  if (node.className != cls.name) out["storedClassName"] = textToJson(node.className);
  if (node.timeChannel != 0) out["channel"] = node.timeChannel;
  writeParams(node, cls, out);
  // A negative scriptLength marks a disabled script whose length is its magnitude, mirroring
  // readScript.
  if (node.scriptLength != 0) {
    out["script"] = scriptToJson(node.script);
    if (node.scriptLength < 0) out["scriptEnabled"] = false;
  }
  writeTracks(node, cls, out);
  if (!node.inputs.empty()) {
    Json inputs = Json::array();
    for (int32_t index : node.inputs) inputs.push_back(names.reference(index));
    out["inputs"] = inputs;
  }
  if (node.unused[0] || node.unused[1] || node.unused[2])
    out["unused"] = Json::array({node.unused[0], node.unused[1], node.unused[2]});
  // unusedField is written only if some byte is non-zero, and then it is written with all of its
  // bytes.
  for (uint8_t b : node.unusedField) {
    if (!b) continue;
    out["unusedField"] = encodeBase64(std::string_view(
        reinterpret_cast<const char*>(node.unusedField.data()), node.unusedField.size()));
    break;
  }
  return out;
}

// ---- reading JSON ----

void onlyKeys(const Json& value, std::initializer_list<const char*> allowed,
              const std::string& where) {
  // Every key of the object must appear in allowed; a non-object fails before its keys are looked
  // at.
  if (!value.is_object()) fail(where, "expected an object, not " + describe(value));
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool known = false;
    for (const char* key : allowed) known = known || it.key() == key;
    if (!known) fail(where, "unknown field \"" + it.key() + "\"");
  }
}

int32_t intFrom(const Json& value, const std::string& where) {
  if (!value.is_number_integer()) fail(where, "expected an integer, not " + describe(value));
  int64_t v = value.get<int64_t>();
  // A value of 3000000000 fails this check; -2147483648 passes.
  if (v < INT32_MIN || v > INT32_MAX) fail(where, "the integer " + std::to_string(v) + " does not fit 32 bits");
  return static_cast<int32_t>(v);
}

std::string decodedField(const Json& value, const std::string& where) {
  if (!value.is_string()) fail(where, "expected base64 text, not " + describe(value));
  std::optional<std::string> bytes = decodeBase64(value.get<std::string>());
  if (!bytes) fail(where, "the base64 text is not valid");
  return *bytes;
}

// Holds references to its three arguments, so it must not outlive them. read fills nodeCount_ and
// labels_ before any node is read, because resolve depends on both.
class DocumentReader {
 public:
  DocumentReader(const Json& json, const FileSource& files, const OperatorRegistry& registry)
      : json_(json), files_(files), registry_(registry) {}
  RawDocument read();

 private:
  void indexLabels();
  int32_t resolve(const Json& ref, const std::string& where) const;
  RawNode readNode(const Json& node, int index);
  const OperatorClass& readClass(const Json& node, RawNode& out, const std::string& where);
  void readSlots(const Json& node, const OperatorClass& cls, RawNode& out, const std::string& where);
  void readParams(const Json& params, const OperatorClass& cls, RawNode& out,
                  const std::string& where);
  void readScript(const Json& node, RawNode& out, const std::string& where);
  void readTracks(const Json& node, const OperatorClass& cls, RawNode& out,
                  const std::string& where);
  RawTrack readTrack(const Json& track, const std::string& where);
  void readRecordFields(const Json& node, RawNode& out, const std::string& where);

  const Json& json_;
  const FileSource& files_;
  const OperatorRegistry& registry_;
  // Maps each label to every node index carrying it, so resolve can tell unique labels from shared
  // ones.
  std::map<std::string, std::vector<int32_t>> labels_;
  int32_t nodeCount_ = 0;
};

void DocumentReader::indexLabels() {
  // Only plain string labels are indexed; a node whose label is in any other form cannot be
  // referred to by label.
  const Json& nodes = json_["nodes"];
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].is_object() && nodes[i].contains("label") && nodes[i]["label"].is_string())
      labels_[nodes[i]["label"].get<std::string>()].push_back(static_cast<int32_t>(i));
}

int32_t DocumentReader::resolve(const Json& ref, const std::string& where) const {
  if (ref.is_number_integer()) {
    int32_t index = intFrom(ref, where);
    // Indices run from 0 to nodeCount_-1, so a document of 5 nodes accepts 0 to 4.
    if (index < 0 || index >= nodeCount_)
      fail(where, "node index " + std::to_string(index) + " is outside 0 to " +
                      std::to_string(nodeCount_ - 1));
    return index;
  }
  if (!ref.is_string()) fail(where, "a node is named by its label or index, not " + describe(ref));
  const std::string label = ref.get<std::string>();
  auto it = labels_.find(label);
  if (it == labels_.end()) fail(where, "no node has the label \"" + label + "\"");
  if (it->second.size() > 1) fail(where, "the label \"" + label + "\" names several nodes; use an index");
  return it->second.front();
}

const OperatorClass& DocumentReader::readClass(const Json& node, RawNode& out,
                                               const std::string& where) {
  if (!node.contains("class") || !node["class"].is_string()) fail(where, "\"class\" must name a class");
  const std::string name = node["class"].get<std::string>();
  // findClass can return a class with a different name, so an exact name comparison is what
  // rejects unknown classes.
  const OperatorClass& cls = registry_.at(registry_.findClass(name));
  if (cls.name != name) fail(where, "unknown class \"" + name + "\"");
  out.className = node.contains("storedClassName")
                      ? textFromJson(node["storedClassName"], files_, where + ", storedClassName")
                      : name;
  if (out.className.size() > 32) fail(where, "the stored class name is longer than 32 bytes");
  // The player finds the class by the stored name; it must be the same one.
  const std::string& readAs = registry_.at(registry_.findClass(uptoNul(out.className))).name;
  if (readAs != name)
    fail(where, "the stored class name is read as \"" + readAs + "\", not \"" + name + "\"");
  return cls;
}

void DocumentReader::readRecordFields(const Json& node, RawNode& out, const std::string& where) {
  if (node.contains("label")) out.label = textFromJson(node["label"], files_, where + ", label");
  // The limit is checked even when no label is given, against whatever out.label already holds.
  if (out.label.size() > 32) fail(where + ", label", "longer than 32 bytes");
  if (node.contains("channel")) out.timeChannel = intFrom(node["channel"], where + ", channel");
  if (node.contains("unused")) {
    const Json& unused = node["unused"];
    if (!unused.is_array() || unused.size() != 3) fail(where + ", unused", "expected three integers");
    for (size_t i = 0; i < 3; ++i) out.unused[i] = intFrom(unused[i], where + ", unused");
  }
  if (node.contains("unusedField")) {
    std::string field = decodedField(node["unusedField"], where + ", unusedField");
    // Exactly 32 decoded bytes are required before they are copied into unusedField.
    if (field.size() != 32) fail(where + ", unusedField", "expected 32 bytes");
    std::copy(field.begin(), field.end(), out.unusedField.begin());
  }
}

// Slots start from the class's reference values unless given raw.
void DocumentReader::readSlots(const Json& node, const OperatorClass& cls, RawNode& out,
                               const std::string& where) {
  if (node.contains("slots")) {
    const Json& slots = node["slots"];
    if (!slots.is_array()) fail(where + ", slots", "expected a list of slot words");
    // Raw slots may exceed the class's slot count by at most 16, so a class with 10 slots accepts
    // up to 26 words.
    if (slots.size() > static_cast<size_t>(cls.slotCount) + 16)
      fail(where + ", slots", "more than the class's " + std::to_string(cls.slotCount) + " slots + 16");
    for (const Json& word : slots) out.slots.push_back(wordFromJson(kParamInteger, word, where + ", slots"));
    // With raw slots, slots[1] already comes from the list, so a separate textWord would conflict
    // with it.
    if (node.contains("textWord")) fail(where, "\"textWord\" goes inside \"slots\" when they are given");
    return;
  }
  // Without raw slots, every slot starts at zero, and each colour, integer and float parameter
  // starts at its firstReference. Values in params, read later, overwrite these.
  out.slots.assign(static_cast<size_t>(cls.slotCount), 0);
  for (const ParamDesc& p : cls.params)
    if (p.type == kParamColour || p.type == kParamInteger || p.type == kParamFloat)
      out.slots[static_cast<size_t>(p.slot)] = p.firstReference;
  if (node.contains("textWord")) {
    if (!carriesText(cls)) fail(where, "\"textWord\" needs a class with a text or data parameter");
    out.slots[1] = wordFromJson(kParamInteger, node["textWord"], where + ", textWord");
  }
}

void DocumentReader::readParams(const Json& params, const OperatorClass& cls, RawNode& out,
                                const std::string& where) {
  if (!params.is_object()) fail(where + ", params", "expected an object, not " + describe(params));
  for (auto it = params.begin(); it != params.end(); ++it) {
    const std::string at = where + ", parameter '" + it.key() + "'";
    const ParamDesc* p = cls.findParam(it.key());
    if (!p) fail(at, "the class " + cls.name + " has no such parameter");
    if (p->type == kParamText || p->type == kParamPlaceholder) {
      out.text = textParamFromJson(cls, *p, it.value(), files_, at);
      continue;
    }
    const size_t width = static_cast<size_t>(slotsOfType(p->type));
    // Checks the bounds because raw slots may be shorter than the class layout. A parameter
    // occupies slotsOfType of its type's words, starting at its slot.
    if (static_cast<size_t>(p->slot) + width > out.slots.size())
      fail(at, "lies outside the node's " + std::to_string(out.slots.size()) + " slots");
    uint32_t* slot = &out.slots[static_cast<size_t>(p->slot)];
    if (p->type == kParamVector)
      vectorFromJson(it.value(), slot, at);
    else
      *slot = wordFromJson(p->type, it.value(), at);
  }
}

void DocumentReader::readScript(const Json& node, RawNode& out, const std::string& where) {
  bool enabled = true;
  // scriptEnabled is checked even when no script is given, so a malformed value still fails.
  if (node.contains("scriptEnabled")) {
    if (!node["scriptEnabled"].is_boolean()) fail(where + ", scriptEnabled", "expected true or false");
    enabled = node["scriptEnabled"].get<bool>();
  }
  if (!node.contains("script")) return;
  out.script = scriptFromJson(node["script"], files_, where + ", script");
  if (out.script.size() > static_cast<size_t>(INT32_MAX)) fail(where + ", script", "too long");
  const auto length = static_cast<int32_t>(out.script.size());
  // For example, a disabled 120-byte script stores -120.
  out.scriptLength = enabled ? length : -length;
}

RawTrack DocumentReader::readTrack(const Json& track, const std::string& where) {
  onlyKeys(track, {"type", "keys"}, where);
  RawTrack out;
  // A missing type means "none", which is type 0.
  const Json& type = track.contains("type") ? track["type"] : Json("none");
  if (type.is_string()) {
    const std::string name = type.get<std::string>();
    const int32_t known[] = {0, kKeysInteger, kKeysFloat, kKeysColour, kKeysVector};
    bool found = false;
    for (int32_t t : known)
      if (name == trackTypeName(t)) out.type = t, found = true;
    if (!found) fail(where + ", type", "expected none, integer, float, colour or vector");
  } else {
    out.type = intFrom(type, where + ", type");
  }
  const Json& keys = track.contains("keys") ? track["keys"] : Json::array();
  if (!keys.is_array()) fail(where + ", keys", "expected a list of keys");
  for (const Json& key : keys) {
    Keyframe k;
    if (key.is_object()) {
      onlyKeys(key, {"frame", "words"}, where);
      // A missing frame defaults to 0. Up to four words may be given, and only those given are
      // set.
      k.time = intFrom(key.value("frame", Json(0)), where + ", frame");
      const Json& words = key.contains("words") ? key["words"] : Json::array();
      if (!words.is_array() || words.size() > 4) fail(where + ", words", "expected up to four words");
      for (size_t i = 0; i < words.size(); ++i) k.words[i] = wordFromJson(kParamInteger, words[i], where);
    } else if (key.is_array() && key.size() == 2) {
      k.time = intFrom(key[0], where + ", frame");
      switch (out.type) {
        case kKeysInteger: k.words[0] = wordFromJson(kParamInteger, key[1], where); break;
        case kKeysFloat: k.words[0] = wordFromJson(kParamFloat, key[1], where); break;
        case kKeysColour: k.words[0] = wordFromJson(kParamColour, key[1], where); break;
        case kKeysVector: vectorFromJson(key[1], k.words, where); break;
        default: fail(where, "keys of this type take the form {\"frame\": f, \"words\": [...]}");
      }
    } else {
      fail(where, "a key is [frame, value] or {\"frame\": f, \"words\": [...]}");
    }
    out.keys.push_back(k);
  }
  return out;
}

void DocumentReader::readTracks(const Json& node, const OperatorClass& cls, RawNode& out,
                                const std::string& where) {
  if (node.contains("keys")) {
    const Json& keys = node["keys"];
    if (!keys.is_object()) fail(where + ", keys", "expected an object of tracks by parameter name");
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      const std::string at = where + ", keys of '" + it.key() + "'";
      const ParamDesc* p = cls.findParam(it.key());
      if (!p) fail(at, "the class " + cls.name + " has no such parameter");
      // The track index is the parameter's position in cls.params, found by pointer difference.
      // The list grows to fit, so keys may come in any order, and gaps stay as default tracks.
      const auto index = static_cast<size_t>(p - cls.params.data());
      if (out.tracks.size() <= index) out.tracks.resize(index + 1);
      out.tracks[index] = readTrack(it.value(), at);
    }
  }
  if (node.contains("trackCount")) {
    const int32_t count = intFrom(node["trackCount"], where + ", trackCount");
    // trackCount can only pad the list: it must be at least the number of tracks already made and
    // at most one per parameter. For example, keys up to index 2 (3 tracks) on a class with 8
    // parameters allow 3 to 8.
    if (count < static_cast<int32_t>(out.tracks.size()) ||
        count > static_cast<int32_t>(cls.params.size()))
      fail(where + ", trackCount", "must cover the keyed parameters and not pass the last one");
    out.tracks.resize(static_cast<size_t>(count));
  }
  if (node.contains("keyframeTail"))
    out.keyframeTail = decodedField(node["keyframeTail"], where + ", keyframeTail");
  // Bytes after the tracks are accepted only when there is a track for every parameter.
  if (!out.keyframeTail.empty() && out.tracks.size() < cls.params.size())
    fail(where + ", keyframeTail", "bytes after the tracks need a track for every parameter");
}

RawNode DocumentReader::readNode(const Json& node, int index) {
  std::string where = "node " + std::to_string(index);
  if (node.is_object() && node.contains("label") && node["label"].is_string())
    where += " '" + node["label"].get<std::string>() + "'";
  onlyKeys(node, {"label", "class", "storedClassName", "channel", "params", "slots", "textWord",
                  "ignoredText", "script", "scriptEnabled", "keys", "trackCount", "keyframeTail",
                  "inputs", "unused", "unusedField"},
           where);
  RawNode out;
  // Record fields come first, so the label is set. readClass must precede slots, params and
  // tracks, since all of them use cls, and readSlots must precede readParams, which writes into
  // the slots.
  readRecordFields(node, out, where);
  const OperatorClass& cls = readClass(node, out, where);
  where += " (" + cls.name + ")";
  readSlots(node, cls, out, where);
  if (node.contains("params")) readParams(node["params"], cls, out, where);
  // ignoredText and a text parameter are mutually exclusive, so out.text is set at most once.
  if (node.contains("ignoredText")) {
    if (carriesText(cls)) fail(where, "\"ignoredText\" is for classes without a text parameter");
    out.text = textFromJson(node["ignoredText"], files_, where + ", ignoredText");
  }
  readScript(node, out, where);
  readTracks(node, cls, out, where);
  if (node.contains("inputs")) {
    const Json& inputs = node["inputs"];
    if (!inputs.is_array()) fail(where + ", inputs", "expected a list of labels or indices");
    if (inputs.size() > static_cast<size_t>(kMaxInputsPerNode))
      fail(where + ", inputs", "more than " + std::to_string(kMaxInputsPerNode) + " inputs");
    // resolve sees the labels of all nodes, so inputs may name nodes that come later.
    for (const Json& ref : inputs) out.inputs.push_back(resolve(ref, where + ", inputs"));
  }
  return out;
}

RawDocument DocumentReader::read() {
  onlyKeys(json_, {"nodes", "root", "frameScript", "setupScript1", "setupScript2", "trailingBytes"},
           "document");
  if (!json_.contains("nodes") || !json_["nodes"].is_array() || json_["nodes"].empty())
    fail("document", "\"nodes\" must list at least one node");
  nodeCount_ = static_cast<int32_t>(json_["nodes"].size());
  indexLabels();
  RawDocument doc;
  for (int32_t i = 0; i < nodeCount_; ++i) doc.nodes.push_back(readNode(json_["nodes"][i], i));
  // A read document always has a root; without "root" it is the last node.
  doc.hasRoot = true;
  doc.root = json_.contains("root") ? resolve(json_["root"], "document, root") : nodeCount_ - 1;
  const char* scripts[] = {"frameScript", "setupScript1", "setupScript2"};
  std::string* targets[] = {&doc.frameScript, &doc.setupScript1, &doc.setupScript2};
  for (int i = 0; i < 3; ++i)
    if (json_.contains(scripts[i]))
      *targets[i] = scriptFromJson(json_[scripts[i]], files_, std::string("document, ") + scripts[i]);
  if (json_.contains("trailingBytes"))
    doc.trailing = decodedField(json_["trailingBytes"], "document, trailingBytes");
  return doc;
}

}  // namespace

Json documentToJson(const RawDocument& doc, const OperatorRegistry& registry) {
  NodeNames names(doc);
  Json out = Json::object();
  Json nodes = Json::array();
  for (const RawNode& node : doc.nodes) nodes.push_back(nodeToJson(node, registry, names));
  out["nodes"] = nodes;
  // The three scripts are always written, even when empty, while trailing bytes appear only if
  // present.
  if (doc.hasRoot) out["root"] = names.reference(doc.root);
  out["frameScript"] = scriptToJson(doc.frameScript);
  out["setupScript1"] = scriptToJson(doc.setupScript1);
  out["setupScript2"] = scriptToJson(doc.setupScript2);
  if (!doc.trailing.empty()) out["trailingBytes"] = encodeBase64(doc.trailing);
  return out;
}

RawDocument documentFromJson(const Json& json, const FileSource& files,
                             const OperatorRegistry& registry) {
  // The reader is a temporary, so its references to json, files and registry last only for this
  // call.
  return DocumentReader(json, files, registry).read();
}

}  // namespace quib
