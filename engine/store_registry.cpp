#include <algorithm>

#include "engine/node.h"

namespace quib {

namespace {
// Names are compared as the texts they hold: up to the first NUL.
std::string_view uptoNul(const std::string& text) {
  std::string_view view(text);
  size_t nul = view.find('\0');
  return nul == std::string_view::npos ? view : view.substr(0, nul);
}

constexpr size_t kNameCapacity = 32;  // 31 characters and the NUL
}  // namespace

void StoreRegistry::registerNode(const std::string& name, OperatorNode* node) {
  std::string stored(uptoNul(name));
  for (Entry& entry : entries_) {
    if (entry.node != node) continue;
    entry.name = std::move(stored);
    return;
  }
  entries_.push_back({std::move(stored), node});
}

// Names of 32 characters or more never match: they do not fit a store name.
OperatorNode* StoreRegistry::find(const std::string& name) const {
  std::string_view wanted = uptoNul(name);
  if (wanted.size() >= kNameCapacity) return nullptr;
  for (const Entry& entry : entries_)
    if (entry.name == wanted) return entry.node;
  return nullptr;
}

void StoreRegistry::remove(OperatorNode* node) {
  std::erase_if(entries_, [node](const Entry& entry) { return entry.node == node; });
}

StoreRegistry& storeRegistry() {
  static StoreRegistry registry;
  return registry;
}

}  // namespace quib
