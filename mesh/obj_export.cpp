/*
 * Turns the meshes of an object list into Wavefront OBJ text and writes it to a file. objText
 * skips entries that are not meshes or have no faces, brings each mesh's normals up to date, and
 * has appendMesh emit every instance in world space. One Counts value runs across all meshes,
 * because OBJ indices are global to the file. writeObjectsOBJ builds the whole text before writing
 * it in one call, and FileCloser closes the file on every return.
 */
#include "mesh/obj_export.h"

#include <cstdio>
#include <memory>

#include "engine/log.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"

namespace quib {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// "key x y z" (or "key x y" for coordinates) with every float exact.
void appendLine(std::string& out, const char* key, float a, float b, const float* c = nullptr) {
  // %.9g gives nine significant digits, enough for any float to read back exactly.
  char line[128];
  if (c) {
    std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g\n", key, static_cast<double>(a),
                  static_cast<double>(b), static_cast<double>(*c));
  } else {
    std::snprintf(line, sizeof line, "%s %.9g %.9g\n", key, static_cast<double>(a),
                  static_cast<double>(b));
  }
  out += line;
}

// Indices written so far: OBJ numbers vertices, coordinates and normals
// across the whole file, from 1.
struct Counts {
  long long positions = 0, coordinates = 0, normals = 0;
};

void appendMesh(std::string& out, const KObject& mesh, int index, Counts& counts) {
  const UVChannel* uv = mesh.uvChannels[0].get();
  // A channel whose face count differs from the mesh's is dropped, so each face entry then reads
  // "v//vn" with no texture index.
  if (uv && uv->uvFaceCount() != mesh.FaceCount()) uv = nullptr;
  out += "o object" + std::to_string(index) + "\n";
  const bool several = mesh.instances.size() > 1;
  for (const Instance& instance : mesh.instances) {
    // A single instance uses the object's world matrix alone; with several, each instance matrix
    // is combined with it.
    const Mat34 world = several ? Then(instance.matrix, mesh.transform.world) : mesh.transform.world;
    const Mat34 rotation = rotationPart(world);
    // Face indices are 0-based within the mesh; they are offset by the positions already written
    // and shifted by 1.
    const long long base = counts.positions;
    for (const Vertex& v : mesh.vertices) {
      const Vec4 p = world.applyPoint(v.position);
      appendLine(out, "v", p.x, p.y, &p.z);
    }
    counts.positions += mesh.VertexCount();
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const Face& face = mesh.faces[f];
      for (int k = 0; k < 3; ++k) {
        // Only the rotation part of the world matrix turns the normals, and the result is
        // renormalised. One vn is written per corner, so normals advance by 3 per face per
        // instance.
        const Vec4 n = normalize(rotation.applyVector(face.cornerNormal[k]));
        appendLine(out, "vn", n.x, n.y, &n.z);
        if (uv) {
          const Vec4& t = uv->uv[f * 3 + k];
          // The v coordinate is flipped as 1 − v.
          appendLine(out, "vt", t.x, 1 - t.y);
        }
      }
      out += "f";
      for (int k = 0; k < 3; ++k) {
        // The normal and coordinate counters advance in the same corner order the vn and vt lines
        // were written above.
        const long long n = ++counts.normals;
        out += ' ';
        out += std::to_string(base + face.v[k] + 1);
        out += '/';
        if (uv) out += std::to_string(++counts.coordinates);
        out += '/';
        out += std::to_string(n);
      }
      out += "\n";
    }
  }
}

}  // namespace

std::string objText(const ObjectList& list) {
  std::string out = "# PlayerQuib object list\n";
  Counts counts;
  int index = 0;
  for (const auto& object : list) {
    KObject* mesh = asMesh(object.get());
    if (!mesh || mesh->faces.empty()) continue;
    mesh->EnsureNormals();
    appendMesh(out, *mesh, index++, counts);
  }
  return out;
}

bool writeObjectsOBJ(const ObjectList& list, const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    log("Export: cannot write \"%s\"", path.c_str());
    return false;
  }
  const std::string text = objText(list);
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) {
    log("Export: writing \"%s\" failed", path.c_str());
    return false;
  }
  return true;
}

}  // namespace quib
