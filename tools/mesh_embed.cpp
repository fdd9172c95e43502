/*
 * Turns OBJ models into two little-endian binary mesh layouts: the data block of a NullObj and a
 * Load F3D model file. Both write through LittleEndian, which appends fields to a string in a
 * fixed byte order. loadModel accepts the first OBJ only if it has faces and fits the 32-bit
 * counts. writeFaces lays out the triangles the same way in both formats. The F3D file also
 * carries one normal per corner (the OBJ's own or ones computed as the player would), optional
 * texture coordinates, and, when several OBJ files are given, the positions of every frame.
 */
#include "tools/mesh_embed.h"

#include <cstdint>
#include <limits>

#include "engine/bits.h"
#include "mesh/kobject.h"
#include "tools/obj_reader.h"

namespace quib {

namespace {

constexpr uint32_t kMeshRecordMarker = 1;
constexpr uint32_t kModelFileMarker = 0x3D3D3D3D;  // "===="
constexpr size_t kMinimumSize = 136;  // the player refuses anything shorter

// Little-endian fields, whatever the host's byte order.
class LittleEndian {
 public:
  // Writes the least significant byte first, e.g. 0x01020304 gives the bytes 04 03 02 01.
  LittleEndian& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  LittleEndian& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  LittleEndian& f32(float f) { return u32(bitsFromFloat(f)); }
  LittleEndian& xyz(const Vec4& v) { return f32(v.x).f32(v.y).f32(v.z); }
  // Writes the three rows and t of a default-constructed Mat34: twelve floats, 48 bytes.
  LittleEndian& identity() {
    const Mat34 m;
    return xyz(m.r0).xyz(m.r1).xyz(m.r2).xyz(m.t);
  }
  LittleEndian& zeros(size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  size_t size() const { return bytes_.size(); }
  // Moves the buffer out, so call this only once, after the last field.
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

bool loadModel(const std::string& path, ObjModel& model, std::string& error) {
  if (!readObjFile(path, model, error)) return false;
  if (model.triangles.empty()) {
    error = "\"" + path + "\" has no faces";
    return false;
  }
  // Counts and offsets of the formats are 32-bit.
  constexpr size_t kLimit = std::numeric_limits<int32_t>::max() / 64;
  if (model.positions.size() > kLimit || model.triangles.size() > kLimit) {
    error = "\"" + path + "\" is too large to embed";
    return false;
  }
  return true;
}

// Each triangle is five int32 values, 20 bytes: three zero-based position indices, the smoothing
// bits and a zero tag.
void writeFaces(LittleEndian& out, const ObjModel& model) {
  for (const ObjTriangle& t : model.triangles) {
    for (const ObjCorner& c : t.corner) out.i32(c.position);
    out.i32(t.smoothGroups).i32(0);  // faceTag
  }
}

// The corner normals the player computes for a mesh of these triangles.
std::vector<Vec4> computedCornerNormals(const ObjModel& model) {
  // Builds a KObject from positions and triangles only, so ComputeNormals sees the same smoothing
  // groups the player would. The normals are collected three per face in triangle order, which is
  // the order writeFaces uses.
  KObject mesh;
  mesh.vertices.resize(model.positions.size());
  for (size_t i = 0; i < model.positions.size(); ++i) mesh.vertices[i].position = model.positions[i];
  mesh.faces.resize(model.triangles.size());
  for (size_t f = 0; f < model.triangles.size(); ++f) {
    Face& face = mesh.faces[f];
    face.cornerCount = 3;
    face.smoothGroups = model.triangles[f].smoothGroups;
    for (int k = 0; k < 3; ++k) face.v[k] = model.triangles[f].corner[k].position;
  }
  mesh.ComputeNormals();
  std::vector<Vec4> normals;
  for (const Face& face : mesh.faces) normals.insert(normals.end(), face.cornerNormal, face.cornerNormal + 3);
  return normals;
}

// The OBJ's own normals where every corner names one, else computed ones.
std::vector<Vec4> cornerNormals(const ObjModel& model) {
  for (const ObjTriangle& t : model.triangles) {
    for (const ObjCorner& c : t.corner) {
      // A single corner without a normal makes the whole model use computed normals; the two kinds
      // are never mixed.
      if (c.normal < 0) return computedCornerNormals(model);
    }
  }
  std::vector<Vec4> normals;
  for (const ObjTriangle& t : model.triangles) {
    for (const ObjCorner& c : t.corner) normals.push_back(normalize(model.normals[c.normal]));
  }
  return normals;
}

bool hasTexcoords(const ObjModel& model) {
  for (const ObjTriangle& t : model.triangles) {
    for (const ObjCorner& c : t.corner) {
      if (c.texcoord >= 0) return true;
    }
  }
  return false;
}

// OBJ puts v = 0 at the bottom of the image; the player's images have row 0
// on top, so v is turned over. Corners without coordinates get (0, 0, 0).
void writeTexcoords(LittleEndian& out, const ObjModel& model) {
  // For example, uv (0.25, 0.75) is written as (0.25, 0.25, w).
  for (const ObjTriangle& t : model.triangles) {
    for (const ObjCorner& c : t.corner) {
      if (c.texcoord < 0) {
        out.xyz({});
        continue;
      }
      const Vec4& uv = model.texcoords[c.texcoord];
      out.f32(uv.x).f32(1.0f - uv.y).f32(uv.z);
    }
  }
}

}  // namespace

// Layout: marker and 12 zero bytes, vertex and triangle counts, a 48-byte matrix, deltaCount, 12
// bytes per position, then 20 bytes per triangle. A single triangle gives 16+8+48+4+36+20 = 132
// bytes, so 4 zero bytes are added to reach 136.
std::string nullObjDataFromObj(const std::string& objPath, std::string& error) {
  ObjModel model;
  if (!loadModel(objPath, model, error)) return {};
  LittleEndian out;
  out.u32(kMeshRecordMarker).zeros(12);  // the marker lets the same bytes serve Load F3D
  out.i32(static_cast<int32_t>(model.positions.size()));
  out.i32(static_cast<int32_t>(model.triangles.size()));
  out.identity();
  out.i32(0);  // deltaCount 0 is never 3 × vertexCount − 1: plain positions
  for (const Vec4& p : model.positions) out.xyz(p);
  writeFaces(out, model);
  if (out.size() < kMinimumSize) out.zeros(kMinimumSize - out.size());
  return out.take();
}

// Frames after the first are read with readObjFile rather than loadModel. They only need the same
// vertex count as the first file, and only their positions are used; faces, normals and
// coordinates always come from the first file.
std::string f3dFromObj(const std::vector<std::string>& objFrames, std::string& error) {
  if (objFrames.empty()) {
    error = "a model needs at least one OBJ file";
    return {};
  }
  ObjModel model;
  if (!loadModel(objFrames[0], model, error)) return {};
  std::vector<std::vector<Vec4>> framePositions{model.positions};
  for (size_t i = 1; i < objFrames.size(); ++i) {
    ObjModel frame;
    if (!readObjFile(objFrames[i], frame, error)) return {};
    if (frame.positions.size() != model.positions.size()) {
      error = "\"" + objFrames[i] + "\" has " + std::to_string(frame.positions.size()) +
              " vertices where \"" + objFrames[0] + "\" has " + std::to_string(model.positions.size());
      return {};
    }
    framePositions.push_back(std::move(frame.positions));
  }
  // With several frames, the positions of every frame, including the first, are appended after the
  // static data. Two frames of 8 vertices add 2 × 8 × 12 = 192 bytes.
  const bool animated = framePositions.size() > 1;
  const auto frames = static_cast<int32_t>(framePositions.size());

  LittleEndian out;
  out.u32(kModelFileMarker).i32(0).i32(animated ? 1 : 0).i32(0).i32(0);
  out.i32(frames).i32(0).i32(frames - 1).f32(0).identity();
  out.i32(static_cast<int32_t>(model.positions.size()));
  out.i32(static_cast<int32_t>(model.triangles.size()));
  for (const Vec4& p : model.positions) out.xyz(p);
  writeFaces(out, model);
  for (const Vec4& n : cornerNormals(model)) out.xyz(n);
  if (hasTexcoords(model)) {
    out.i32(1).i32(1).i32(0);  // one UV block, channel index 0 (mapping channel 1)
    writeTexcoords(out, model);
  } else {
    out.i32(0);
  }
  out.i32(0).i32(0);  // no extra block, no camera
  if (animated) {
    for (const auto& positions : framePositions) {
      for (const Vec4& p : positions) out.xyz(p);
    }
  }
  return out.take();
}

}  // namespace quib
