// Documents for loader tests: raw nodes by class name, written to files in
// a temporary folder the way the authoring tool stores them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document.h"

namespace quib::testing {

inline RawNode rawNode(const OperatorRegistry& registry, const std::string& className,
                       const std::string& label = "") {
  RawNode node;
  node.label = label;
  node.className = className;
  int position = registry.findClass(className);
  node.slots.assign(static_cast<size_t>(registry.at(position).slotCount), 0);
  return node;
}

inline RawDocument rawDocument(std::vector<RawNode> nodes, int32_t root = 0) {
  RawDocument doc;
  doc.nodes = std::move(nodes);
  doc.hasRoot = true;
  doc.root = root;
  return doc;
}

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("quib_engine_" + std::string(info ? info->name() : "test") + "_" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }
  // The stored form: the complement of the stream.
  std::string writeDocument(const std::string& name, const RawDocument& doc) const {
    return write(name, complement(serializeDocument(doc)));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quib::testing
