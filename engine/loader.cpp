/*
 * Turns a .quib file into a linked graph of operator nodes and starts a document running.
 * readDocumentFile refuses a path by extension, an unreadable file or an empty one, putting the
 * reason in error; otherwise it passes the bytes through complement to parseDocument. buildNodes
 * clears the document and makes one node per raw record, moving large texts out of the raw
 * document. Only after every node exists does linkNodes wire inputs and compute animation flags.
 * loadParsedDocument then starts the services in a fixed order and runs the setup scripts.
 */
#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/document.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/time_channels.h"

namespace quib {

namespace {

// The text from the last "." to the end, in lower case; empty without one.
std::string extensionOf(const std::string& path) {
  // The last dot counts, so "show.v2.QUIB" gives ".quib", while "dir.v2/file" gives ".v2/file".
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  // Opening at the end lets tellg report the size; seekg(0) then rewinds before the read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  std::streamoff size = file.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(bytes.data(), size));
}

// Keeps the text before the first NUL, or all of it when there is none.
std::string uptoNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// Takes what it keeps out of raw: large texts are moved, not copied.
std::unique_ptr<OperatorNode> buildNode(RawNode& raw, int index, const OperatorRegistry& registry) {
  const int position = registry.findClass(uptoNul(raw.className));
  auto node = OperatorNode::create(registry.at(position), position);
  node->label = uptoNul(raw.label);
  // At most the node's own slot count is copied: extra raw slots are dropped, and missing ones
  // stay zero.
  const size_t slots = std::min(raw.slots.size(), node->baseValues.size());
  std::copy_n(raw.slots.begin(), slots, node->baseValues.begin());
  // The text parameter's block, or the data block of a placeholder
  // parameter: both come from the record's text bytes.
  if (node->hasText) node->baseText = std::move(raw.text);
  node->timeChannel = raw.timeChannel;
  // The out-of-range channel is still stored; node evaluation maps it to channel 0.
  if (raw.timeChannel < 0 || raw.timeChannel >= TimeChannels::kCount)
    log("node %d: time channel %d does not exist; the node stays at time 0", index,
        raw.timeChannel);
  // A negative length keeps the script but leaves it disabled; zero keeps no script at all.
  if (raw.scriptLength != 0) {
    node->script = std::move(raw.script);
    node->scriptEnabled = raw.scriptLength > 0;
  }
  const size_t tracks = std::min(raw.tracks.size(), node->params.size());
  for (size_t i = 0; i < tracks; ++i) {
    // Only the low byte is kept, so 0x11F becomes 31 (vector keys) and 0xFF becomes -1, which
    // never counts as animated.
    node->params[i].keyframeType = static_cast<int8_t>(raw.tracks[i].type & 0xFF);
    node->params[i].keys = std::move(raw.tracks[i].keys);
  }
  // Store nodes register under their text as they are built, so fetch nodes can find them during
  // the first updates.
  if (node->role == kRoleStore) storeRegistry().registerNode(node->baseText, node.get());
  node->inputIndices = std::move(raw.inputs);
  return node;
}

void linkNodes(Document& doc) {
  const auto count = static_cast<int32_t>(doc.nodes.size());
  // Indices outside the node list are skipped without a message.
  for (auto& node : doc.nodes)
    for (int32_t index : node->inputIndices)
      if (index >= 0 && index < count) node->addInput(doc.nodes[static_cast<size_t>(index)].get());
  // This runs only after all links exist, so the animated flags reach every consumer.
  for (auto& node : doc.nodes) node->computeAnimated();
}

void runSetupScripts(const Document& doc) {
  services().scripts().runSetupScript(doc.setupScript1, 1);
  services().scripts().runSetupScript(doc.setupScript2, 2);
}

}  // namespace

void Document::clear() {
  // Nodes are destroyed before the list is freed; destroy also drops store nodes from the
  // registry.
  for (auto& node : nodes) node->destroy();
  nodes.clear();
  root = nullptr;
  frameScript.clear();
  setupScript1.clear();
  setupScript2.clear();
  nodeCount = 0;
}

std::optional<RawDocument> readDocumentFile(const std::string& path,
                                            const OperatorRegistry& registry, std::string& error) {
  // The comparison ignores case, so "Show.QUIB" is accepted.
  if (extensionOf(path) != ".quib") {
    error = "document '" + path + "' refused: its extension is not .quib";
    return std::nullopt;
  }
  std::string bytes;
  if (!readWholeFile(path, bytes)) {
    error = "document '" + path + "' cannot be read";
    return std::nullopt;
  }
  if (bytes.empty()) {
    error = "document '" + path + "' is empty";
    return std::nullopt;
  }
  return parseDocument(complement(std::move(bytes)), registry, error);
}

void buildNodes(const RawDocument& raw, const OperatorRegistry& registry, Document& doc) {
  // Works on a copy, so the moves in buildNode leave the caller's raw document intact.
  buildNodes(RawDocument(raw), registry, doc);
}

void buildNodes(RawDocument&& raw, const OperatorRegistry& registry, Document& doc) {
  doc.clear();
  doc.nodes.reserve(raw.nodes.size());
  for (size_t i = 0; i < raw.nodes.size(); ++i)
    doc.nodes.push_back(buildNode(raw.nodes[i], static_cast<int>(i), registry));
  doc.frameScript = uptoNul(raw.frameScript);
  doc.setupScript1 = uptoNul(raw.setupScript1);
  doc.setupScript2 = uptoNul(raw.setupScript2);
  // Without a valid root index, root stays null from clear.
  if (raw.hasRoot && raw.root >= 0 && static_cast<size_t>(raw.root) < doc.nodes.size())
    doc.root = doc.nodes[static_cast<size_t>(raw.root)].get();
  linkNodes(doc);
  doc.nodeCount = static_cast<int>(doc.nodes.size());
}

int loadDocument(const std::string& path, const OperatorRegistry& registry, Document& doc) {
  // Clearing first means a failed load leaves an empty document and returns 0.
  doc.clear();
  std::string error;
  std::optional<RawDocument> raw = readDocumentFile(path, registry, error);
  if (!raw) {
    log("%s", error.c_str());
    return 0;
  }
  return loadParsedDocument(std::move(*raw), registry, doc);
}

int loadParsedDocument(RawDocument&& raw, const OperatorRegistry& registry, Document& doc) {
  Services& s = services();
  // The loading total is set before any node is built or executed.
  s.loading().setTotal(static_cast<int>(raw.nodes.size()));
  buildNodes(std::move(raw), registry, doc);

  // The nodes exist and are linked: start the script host, reset the
  // handwriting, connect to the host, open the audio output, then run the
  // setup scripts around a first update of the fetch nodes (which read what
  // the scripts store), and restart the loading clock.
  s.scripts().start();
  s.hostLink().clearHandwriting();
  s.hostLink().connect(s.port);
  s.audioLibrary().initialise();
  runSetupScripts(doc);
  for (auto& node : doc.nodes)
    if (node->role == kRoleFetch) node->update();
  runSetupScripts(doc);
  s.loading().restartClock();
  return doc.nodeCount;
}

}  // namespace quib
