// Small meshes, byte records and operator calls for the mesh tests.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bits.h"
#include "engine/context.h"
#include "engine/log.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "support/mesh_builder.h"
#include "support/slot_values.h"

namespace quib::testing {

using test::makeCube;
using test::meshOf;
using test::Triangle;

// A flat grid of quads in the z = 0 plane from (0, 0) to (nx, ny), two
// counter-clockwise triangles per quad: an open mesh of 2·nx·ny faces.
inline std::unique_ptr<KObject> makeGrid(int nx, int ny, int32_t smoothGroups = 1) {
  std::vector<Vec4> p;
  for (int y = 0; y <= ny; ++y) {
    for (int x = 0; x <= nx; ++x) p.push_back({static_cast<float>(x), static_cast<float>(y), 0, 1});
  }
  std::vector<Triangle> t;
  for (int y = 0; y < ny; ++y) {
    for (int x = 0; x < nx; ++x) {
      const int32_t a = y * (nx + 1) + x, b = a + 1, c = a + nx + 1, d = c + 1;
      t.push_back({a, b, d});
      t.push_back({a, d, c});
    }
  }
  return meshOf(p, t, smoothGroups);
}

// A channel of data coordinates: corner k of face f is (f, k, 0).
inline std::unique_ptr<UVChannel> dataChannel(int32_t faceCount) {
  auto c = std::make_unique<UVChannel>();
  for (int32_t f = 0; f < faceCount; ++f) {
    for (int k = 0; k < 3; ++k) c->uv.push_back({static_cast<float>(f), static_cast<float>(k), 0, 0});
  }
  return c;
}

// Little-endian bytes, written field by field.
class Bytes {
 public:
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  Bytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& i16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    data_.push_back(static_cast<char>(u & 0xFF));
    data_.push_back(static_cast<char>(u >> 8));
    return *this;
  }
  Bytes& f32(float f) { return u32(bitsFromFloat(f)); }
  Bytes& floats(std::initializer_list<float> values) {
    for (float f : values) f32(f);
    return *this;
  }
  Bytes& zeros(size_t n) {
    data_.append(n, '\0');
    return *this;
  }
  Bytes& matrix(const Mat34& m) {
    for (const Vec4* r : {&m.r0, &m.r1, &m.r2, &m.t}) floats({r->x, r->y, r->z});
    return *this;
  }
  Bytes& identity() { return matrix(Mat34{}); }
  // Overwrites the int32 at a byte offset.
  Bytes& patch(size_t offset, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) data_[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return *this;
  }
  size_t size() const { return data_.size(); }
  const std::string& str() const { return data_; }
  operator std::string() const { return data_; }
  operator std::string_view() const { return data_; }

 private:
  std::string data_;
};

// Captures the log for one test.
class LogCapture {
 public:
  LogCapture() {
    setLogSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~LogCapture() { setLogSink({}); }
  bool contains(const std::string& part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

// One execute call: parameter slots, object-list inputs, the output list.
struct OperatorCall {
  test::SlotValues values;
  std::vector<std::unique_ptr<ObjectList>> inputs;
  ObjectList output;
  std::string text;
  bool hasText = false;
  bool inputsChanged = false;  // what the engine tells the output's objects
  std::vector<OutputObject*> bitmaps;
  ExecutionContext context;

  OperatorCall& set(int slot, int32_t v) {
    values.set(slot, v);
    return *this;
  }
  OperatorCall& setFloat(int slot, float f) {
    values.setFloat(slot, f);
    return *this;
  }
  OperatorCall& setVector(int slot, float x, float y, float z) {
    values.setVector(slot, x, y, z);
    return *this;
  }
  OperatorCall& setText(std::string t) {
    text = std::move(t);
    hasText = true;
    return *this;
  }
  ObjectList& addInput() {
    inputs.push_back(std::make_unique<ObjectList>());
    return *inputs.back();
  }
  void run(void (*execute)(ExecutionContext&)) {
    context = ExecutionContext{};
    context.currentValues = values.data();
    context.text = hasText ? &text : nullptr;
    context.inputCount = static_cast<int>(inputs.size());
    for (auto& in : inputs) context.objectListInputs.push_back(in.get());
    context.bitmapInputs = bitmaps;
    context.inputCount += static_cast<int>(bitmaps.size());
    context.objectListOutput = &output;
    prepareObjectList(output, inputsChanged);
    execute(context);
  }
  KObject* mesh(int i = 0) const { return i < output.count() ? asMesh(output.at(i)) : nullptr; }
};

// An embedded file block: name length, name, data length, data.
inline std::string embeddedFile(const std::string& data, const std::string& name = "model.f3d") {
  Bytes b;
  b.i32(static_cast<int32_t>(name.size()));
  std::string block = b.str() + name;
  Bytes d;
  d.i32(static_cast<int32_t>(data.size()));
  return block + d.str() + data;
}

}  // namespace quib::testing
