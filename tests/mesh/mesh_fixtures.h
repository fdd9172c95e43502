// Small meshes, byte records and operator calls for the mesh tests.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/log.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"

namespace quib::testing {

using Triangle = std::array<int32_t, 3>;

inline std::unique_ptr<KObject> makeMesh(const std::vector<Vec4>& positions,
                                         const std::vector<Triangle>& triangles,
                                         int32_t smoothGroups = 1) {
  auto mesh = std::make_unique<KObject>();
  for (const Vec4& p : positions) {
    Vertex v;
    v.position = {p.x, p.y, p.z, 1};
    mesh->vertices.push_back(v);
  }
  for (const Triangle& t : triangles) {
    Face f;
    f.cornerCount = 3;
    f.v[0] = t[0], f.v[1] = t[1], f.v[2] = t[2];
    f.smoothGroups = smoothGroups;
    mesh->faces.push_back(f);
  }
  return mesh;
}

// The closed cube −1 … 1 as two triangles per side, counter-clockwise seen
// from outside; triangles 2s and 2s + 1 form side s.
inline std::unique_ptr<KObject> makeCube(int32_t smoothGroups = 1) {
  std::vector<Vec4> p;
  for (int i = 0; i < 8; ++i) {
    p.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1});
  }
  const std::vector<Triangle> t = {
      {0, 2, 3}, {0, 3, 1},  // z = −1
      {4, 5, 7}, {4, 7, 6},  // z = +1
      {0, 1, 5}, {0, 5, 4},  // y = −1
      {2, 6, 7}, {2, 7, 3},  // y = +1
      {0, 4, 6}, {0, 6, 2},  // x = −1
      {1, 3, 7}, {1, 7, 5},  // x = +1
  };
  auto cube = makeMesh(p, t, smoothGroups);
  return cube;
}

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
  return makeMesh(p, t, smoothGroups);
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
  Bytes& f32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u32(u);
  }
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
  std::vector<uint32_t> slots = std::vector<uint32_t>(80, 0);
  std::vector<std::unique_ptr<ObjectList>> inputs;
  ObjectList output;
  std::string text;
  bool hasText = false;
  bool inputsChanged = false;  // what the engine tells the output's objects
  std::vector<OutputObject*> bitmaps;
  ExecutionContext context;

  OperatorCall& set(int slot, int32_t v) {
    slots[slot] = static_cast<uint32_t>(v);
    return *this;
  }
  OperatorCall& setFloat(int slot, float f) {
    std::memcpy(&slots[slot], &f, 4);
    return *this;
  }
  OperatorCall& setVector(int slot, float x, float y, float z) {
    return setFloat(slot, x).setFloat(slot + 1, y).setFloat(slot + 2, z);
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
    context.currentValues = slots.data();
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
