// The polygon mesh: vertices, triangles with per-corner normals and tangent
// frames, up to eight UV channels stored per face corner, instance matrices,
// and the topology (edges and adjacency) built on demand. Faces, edges and
// the per-vertex lists refer to vertices, faces and edges by index.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mesh/base_object.h"
#include "mesh/draw_list.h"
#include "mesh/shadow_volume.h"

namespace quib {

constexpr int kUVChannelCount = 8;
constexpr int32_t kNoIndex = -1;

enum VertexFlags : uint32_t { kVertexCrease = 1, kVertexCorner = 2, kVertexSeam = 4 };
enum EdgeFlags : int32_t { kEdgeOpen = 1, kEdgeSeam = 2 };

struct Vertex {
  Vec4 position;
  Vec4 normal;
  int32_t edgeCount = 0;
  int32_t edges = 0;      // first entry in the mesh's vertexEdgePool
  int32_t faceCount = 0;
  int32_t faces = 0;      // first entry in the mesh's vertexFacePool
  uint32_t flags = 0;     // VertexFlags, set by BuildTopology
  float mark = 0;         // scratch of the consistency check and Displace
};

// Always a triangle, counter-clockwise.
struct Face {
  int32_t v[3] = {0, 0, 0};
  Vec4 cornerNormal[3];
  Vec4 cornerBinormal[3];
  Vec4 cornerTangent[3];
  int32_t neighbour[3] = {kNoIndex, kNoIndex, kNoIndex};  // across edge k: v[k] to v[k+1]
  int32_t edge[3] = {kNoIndex, kNoIndex, kNoIndex};
  int32_t cornerCount = 0;
  Vec4 normal;
  Vec4 faceBinormal;
  Vec4 faceTangent;
  int32_t smoothGroups = 0;  // bit mask
  int32_t faceTag = 0;       // read from files and copied; not used for drawing
};

struct Edge {
  int32_t start = 0, end = 0;  // vertices
  int32_t face0 = kNoIndex;    // the face that created it
  int32_t face1 = kNoIndex;    // the neighbour across it
  int32_t newVertex = kNoIndex;  // scratch of subdivision
  int32_t flags = 0;           // EdgeFlags
};

struct Instance {
  Mat34 matrix;
  bool visible = true;
};

struct FaceDepth {
  int32_t face = 0;
  float depth = 0;
};

// Texture coordinates per face corner, with the mapping that made them.
struct UVChannel {
  Vec4 position;
  Vec4 rotation;  // degrees
  Vec4 inverseScale{1, 1, 1, 0};
  int32_t type = 0;  // 1 planar, 2 spherical, 3 cylindrical, else box
  std::vector<Vec4> uv;  // (u, v, w) per corner: uvFaceCount() × 3
  float pageSize = 1;
  int32_t pagesPerRow = 1;
  int32_t page = 0;
  bool flipU = false;
  bool keepV = true;
  bool cap = false;
  Vec4 tile{1, 1, 1, 0};
  Mat34 matrix;
  // Made by MapUV: regenerated from the parameters above when the faces
  // change. Other channels hold data (files, NullUV, Collapse) and follow
  // the faces instead.
  bool mapped = false;

  int32_t uvFaceCount() const { return static_cast<int32_t>(uv.size() / 3); }
};

// Grows a channel by n faces of zero coordinates.
void AppendEmptyUVFaces(UVChannel& channel, int32_t n);
// Grows a channel by n faces taken from another (all of its faces when n <
// 0; repeated whole and cut to fit when n exceeds them). Nothing when either
// channel has no data.
void AppendUVFaces(UVChannel& channel, const UVChannel& source, int32_t n);

class KObject : public KBaseObject {
 public:
  int32_t spongeLevels = 0;
  float spongeVariation1 = 0, spongeVariation2 = 0;
  bool shadowDirty = true;
  bool listDirty = true;
  bool tangentsDirty = true;
  bool reducerDirty = true;
  bool topologyDirty = true;
  bool closed = false;
  bool receiveShadow = true;
  bool castShadow = true;
  bool flipped = false;
  float smoothingAngle = 1.2199851f;  // radians
  float polygonOffsetFactor = 0, polygonOffsetUnits = 0;
  bool occlusionQuery = true;
  bool screenAlign = false;
  bool useDisplayList = true;
  bool depthSort = false;
  int32_t lightIndex = 0;
  DisplayList displayList;  // compiled geometry, owned by the drawing code

  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  std::vector<Edge> edges;
  std::vector<Instance> instances = std::vector<Instance>(1);  // one, the object itself
  std::vector<FaceDepth> faceOrder, instanceOrder;  // depth-sort scratch
  std::array<std::unique_ptr<UVChannel>, kUVChannelCount> uvChannels;
  int32_t mappedChannel = kNoIndex;
  int32_t showMapping = 0;
  int32_t texUnits[8] = {};
  int32_t texChannels[8] = {};
  int32_t texCount = 0;
  bool tangentsOn = false;
  std::unique_ptr<ShadowVolumeSet> shadowVolumes;  // one per light index, made on first use
  std::vector<int32_t> vertexEdgePool, vertexFacePool;  // storage of the vertex lists

  KObject() { typeId = kTypeMesh; }
  ~KObject() override;

  std::unique_ptr<KBaseObject> CreateObject() const override {
    return std::make_unique<KObject>();
  }

  bool CheckConsistencyQuick() override;
  bool CheckConsistency() override;
  int32_t VertexCount() const override { return static_cast<int32_t>(vertices.size()); }
  int32_t FaceCount() const override { return static_cast<int32_t>(faces.size()); }
  int32_t EdgeCount() const { return static_cast<int32_t>(edges.size()); }
  int32_t InstanceCount() const { return static_cast<int32_t>(instances.size()); }
  void CopyTo(KBaseObject* destination, uint32_t mask) override;
  bool Render(ViewFrustum* frustum, int32_t lightIndex, uint8_t skipMaterial,
              int32_t pass) override;
  void UpdateBounds() override;
  void UpdateWorldBounds(int32_t instance) override;
  void SetMatrixData(const void* twelveFloats, const ObjectTransform* previous) override;
  void SetMatrix(const Mat34& m, const ObjectTransform* previous) override;
  void SetTransform(const Vec4& position, const Vec4& rotationDeg, const Vec4& scale,
                    const Vec4& pivot, const ObjectTransform* previous) override;
  void SetInstances(const Vec4& position, const Vec4& rotation, const Vec4& scale, int32_t noise,
                    int32_t count, int32_t distribution, float scaleUniformness) override;
  void InvalidateShadow() override { shadowDirty = true; }
  // Modifiers (mesh/modifiers_*.cpp), subdivision and reduction
  // (mesh/subdivision.cpp, mesh/reduction.cpp), UV mapping (mesh/uv_*.cpp).
  void TransformCopies(const Vec4& position, const Vec4& rotation, const Vec4& scale,
                       int32_t noise, int32_t count, int32_t distribution,
                       float scaleUniformness) override;
  void Subdivide(int32_t levels, int32_t sharpness, int32_t sharpnessSM) override;
  void MapUV(int32_t type, int32_t channel, int32_t flipU, int32_t flipV, int32_t cap,
             int32_t depth, int32_t page, const Vec4& position, const Vec4& rotation,
             const Vec4& inverseScale, const Vec4& tile) override;
  void VertexNoise(int32_t direction, int32_t seed, float a0, float a1, float a2,
                   float a3) override;
  void Smooth(int32_t iterations, int32_t strength) override;
  void Twist(const Vec4& reference, int32_t axis, float angle) override;
  void Bend(int32_t axis, float angle) override;
  void Taper(int32_t axis, int32_t effect, float amount, float curve) override;
  void Mirror(int32_t plane, uint8_t connect, float position) override;
  void Displace(float multiplier, int32_t direction, int32_t channel, const float* pixels,
                int32_t side) override;
  void Reduce(float amount) override;
  void DrawUVLayout(int32_t channel, int32_t side, float* out) override;
  // The projection shape of the last mapped channel (mesh/uv_gizmo.cpp).
  void DrawMappingGizmo();
  // Drawing (mesh/draw*.cpp, mesh/mesh_options.cpp).
  void FlipFaces() override;
  bool PrepareShadowVolume(const Vec4& eye, const LightSource* light, int32_t lightIndex,
                           const ShadowView& view, ShadowReach& reach) override;
  void DrawShadowVolume(const Vec4& eye, const LightSource* light, int32_t lightIndex) override;
  bool GrowDrawnBox(WorldBox& box) override;
  void DrawNormals() override;
  void ReleaseResources() override;

  // Merges meshes into this one; meshes[0] is this mesh.
  virtual void Collapse(KObject* const* meshes, int32_t count);
  // One Loop subdivision level (mesh/subdivision.cpp).
  void LoopStep(bool smooth, bool keepSeams);
  // Rewrites a generated channel from its mapping for the current faces;
  // a data channel is only fitted to the face count (mesh/uv_mapping.cpp).
  void RegenerateUV(int32_t channel);
  // Replaces a channel by per-face (u, v) data: an int32 byte count, then six
  // floats per face; faces the data does not reach get zeros.
  void LoadDataChannel(int32_t channel, std::string_view blob);

  void BuildTopology();
  // Face, vertex and corner normals now (and the bounds).
  void ComputeNormals();
  // The deformers move vertices and leave the normals due: the bounds
  // follow at once, the normals when something first reads them. Every
  // reader of face, corner or vertex normals calls EnsureNormals first.
  void InvalidateNormals();
  void EnsureNormals();
  bool NormalsDue() const { return normalsDue; }
  // The corner normals again for the current smoothing angle.
  void SmoothCornerNormals();
  void ComputeTangentFrame(int32_t channel);
  // Frees vertices, faces and edges before a generator refills the mesh.
  void FreeGeometry();
  // Sets the caches that depend on the geometry dirty.
  void MarkGeometryChanged();

  // Generators.
  void BuildShape(int32_t tessX, int32_t tessY, const Vec4& par1, const Vec4& par2, int32_t type,
                  float offsetX, float offsetY);
  void BuildSponge(int32_t levels, float keep1, float keep2, int32_t seed);
  bool LoadMeshRecord(std::string_view record);
  bool LoadModelFile(std::string_view file, float frameParam, uint32_t frameBits);

  // The face copy: vertex indices plus offset, corner and face frames,
  // groups and tag; no neighbours or edges.
  static Face copyFace(const Face& source, int32_t offset);

  // The face normals with their lengths and corners side by side, and the
  // corner results: the smoothing reads nothing else of the (much wider)
  // face records. Kept between calls so that every frame allocates nothing.
  struct NormalScratch {
    std::vector<Vec4> normal;
    std::vector<float> length;
    std::vector<int32_t> corner;  // 3 per face
    std::vector<Vec4> result;     // 3 per face
    uint64_t cornerStamp = 0;     // the face stamp corner was read for
  };

 private:
  NormalScratch normalScratch;
  bool normalsDue = false;
  // The normals are the ones computeNormals(normalsAngle) gives for the
  // current positions and faces: a copy may recompute them instead of
  // copying them. Anything else that writes normals or faces clears it.
  bool normalsDerived = false;
  float normalsAngle = 0;  // the smoothing angle of due or derived normals
  // Names the face structure (corners and smoothing groups) this mesh holds
  // while it is not zero: a copy carries it, and every change of the faces
  // clears it. Equal stamps let a geometry copy move positions alone.
  uint64_t faceStamp = 0;

  static uint64_t nextFaceStamp();
  void computeNormals(float angle);
  bool smoothCorners(float angle);

  void copyBaseSettings(KObject& d) const;
  void copyUVChannels(KObject& d) const;
  void copyGeometry(KObject& d) const;
  bool copyOverSameFaces(KObject& d) const;
  void freeTopology();
  void flagVertices();
};

// Axis and plane parameters come from documents and scripts: any value
// names x, y or z (0 … 2), negative ones included.
inline int32_t normalisedAxis(int32_t axis) { return static_cast<int32_t>(((int64_t{axis} % 3) + 3) % 3); }

// The mesh in a list slot, or null when the object is of another kind.
inline KObject* asMesh(KBaseObject* object) { return dynamic_cast<KObject*>(object); }

}  // namespace quib
