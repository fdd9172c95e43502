// The model file of Load F3D (marker "===="): geometry with corner normals
// and UV channels, optionally animated by per-frame matrices and positions.
#include <cmath>

#include "engine/log.h"
#include "mesh/frame_position.h"
#include "mesh/record_reading.h"

namespace quib {

namespace {

constexpr const char* kWhat = "model file";

// This is the fixed header. frames() counts firstFrame to lastFrame inclusive in 64 bits; for
// example, frames 10 ... 14 give 5.
struct ModelHeader {
  int32_t hasMatrixAnimation = 0, hasVertexAnimation = 0;
  int32_t frameCount = 0, firstFrame = 0, lastFrame = 0;
  Mat34 matrix;
  int32_t vertexCount = 0, faceCount = 0;
  int64_t frames() const { return int64_t{lastFrame} - firstFrame + 1; }
};

struct UVBlock {
  int32_t channel = 0;
  std::vector<Vec4> uv;
};

// Everything the file holds, checked whole before the mesh is touched.
struct ModelContents {
  ModelHeader header;
  std::vector<Vec4> positions;
  std::vector<Face> faces;
  std::vector<UVBlock> uvBlocks;
  // These record where the per-frame matrix and position blocks start. They are noted while
  // skipping, so only the frames in use are read later, straight from the file.
  uint64_t matrixFramesOffset = 0;
  uint64_t vertexFramesOffset = 0;
};

bool readHeader(ByteReader& in, ModelHeader& h) {
  // The marker and the unused fields are only stepped over here.
  uint32_t marker = 0, unused = 0;
  float unusedFloat = 0;
  in.u32(marker);
  in.i32(h.hasMatrixAnimation);
  in.i32(h.hasVertexAnimation);
  in.u32(unused);
  in.u32(unused);
  in.i32(h.frameCount);
  in.i32(h.firstFrame);
  in.i32(h.lastFrame);
  in.f32(unusedFloat);
  in.matrix(h.matrix);
  in.i32(h.vertexCount);
  in.i32(h.faceCount);
  if (h.vertexCount < 0 || h.faceCount < 0) {
    log("%s: negative counts (%d vertices, %d faces); refused", kWhat, h.vertexCount, h.faceCount);
    return false;
  }
  // The frame range matters only when something is animated. A reversed range such as 5 ... 3
  // gives frames() = -1 and is refused.
  if ((h.hasMatrixAnimation || h.hasVertexAnimation) && h.frames() < 1) {
    log("%s: frames %d ... %d hold no frame; refused", kWhat, h.firstFrame, h.lastFrame);
    return false;
  }
  return true;
}

// Per face three corners of (x, y, z).
bool readCornerVectors(ByteReader& in, int32_t faceCount, std::vector<Vec4>& out) {
  // Each face needs 36 bytes (three corners of three floats). The whole run is checked before
  // resizing, so a huge count fails without allocating.
  if (!in.has(faceCount, 36)) return false;
  out.resize(static_cast<size_t>(faceCount) * 3);
  for (Vec4& v : out) {
    in.f32(v.x);
    in.f32(v.y);
    in.f32(v.z);
    v.w = 0;
  }
  return true;
}

bool refuseTruncated(const char* blocks) {
  log("%s: the %s run past the end of the data; refused", kWhat, blocks);
  return false;
}

bool readUVBlocks(ByteReader& in, int32_t faceCount, std::vector<UVBlock>& blocks) {
  int32_t hasUV = 0, channelCount = 0;
  if (!in.i32(hasUV)) return refuseTruncated("UV blocks");
  if (!hasUV) return true;
  if (!in.i32(channelCount)) return refuseTruncated("UV blocks");
  if (channelCount < 0) {
    log("%s: %d UV channels; refused", kWhat, channelCount);
    return false;
  }
  for (int32_t c = 0; c < channelCount; ++c) {
    UVBlock block;
    if (!in.i32(block.channel)) return refuseTruncated("UV blocks");
    // The range check bounds the index that LoadModelFile later uses into uvChannels.
    if (block.channel < 0 || block.channel >= kUVChannelCount) {
      log("%s: UV channel index %d is outside 0 ... 7; refused", kWhat, block.channel);
      return false;
    }
    if (!readCornerVectors(in, faceCount, block.uv)) return refuseTruncated("UV blocks");
    blocks.push_back(std::move(block));
  }
  return true;
}

// The extra and camera blocks are skipped; the animation blocks are only
// measured here and read for the frames in use.
bool skipTrailingBlocks(ByteReader& in, ModelContents& m) {
  int32_t hasExtra = 0, hasCamera = 0;
  // The extra block is 40 bytes and the camera block is 13 four-byte values; only their presence
  // flags are read.
  if (!in.i32(hasExtra) || (hasExtra && !in.skip(40, 1))) return false;
  if (!in.i32(hasCamera) || (hasCamera && !in.skip(13, 4))) return false;
  const ModelHeader& h = m.header;
  m.matrixFramesOffset = in.position();
  // Matrix frames take 48 bytes each and vertex frames 12 bytes per vertex, so these skips also
  // show that every frame lies inside the file before any is read.
  if (h.hasMatrixAnimation && !in.skip(h.frames(), 48)) return false;
  m.vertexFramesOffset = in.position();
  const uint64_t frameBytes = static_cast<uint64_t>(h.vertexCount) * 12;
  if (h.hasVertexAnimation && !in.skip(h.frames(), frameBytes)) return false;
  return true;
}

bool readModel(std::string_view file, ModelContents& m) {
  ByteReader in(file);
  if (!readHeader(in, m.header)) return false;
  const ModelHeader& h = m.header;
  if (!readPositions(in, h.vertexCount, m.positions)) return refuseTruncated("vertices");
  if (!readFaces(in, h.faceCount, h.vertexCount, m.faces, kWhat)) return false;
  std::vector<Vec4> normals;
  if (!readCornerVectors(in, h.faceCount, normals)) return refuseTruncated("corner normals");
  if (!readUVBlocks(in, h.faceCount, m.uvBlocks)) return false;
  if (!skipTrailingBlocks(in, m)) return refuseTruncated("extra, camera and animation blocks");
  // Normals are moved onto the faces only after the whole file checks out; face f takes normals 3f
  // ... 3f+2.
  for (size_t f = 0; f < m.faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) m.faces[f].cornerNormal[k] = normals[f * 3 + k];
  }
  return true;
}

// Matrix frame n lies at offset + 48n; for example, frame 2 starts at offset + 96.
Mat34 matrixFrame(std::string_view file, uint64_t offset, int64_t frame) {
  ByteReader in(file);
  Mat34 m;
  in.seek(offset + static_cast<uint64_t>(frame) * 48);
  in.matrix(m);
  return m;
}

std::vector<Vec4> positionFrame(std::string_view file, uint64_t offset, int64_t frame,
                                int32_t vertexCount) {
  ByteReader in(file);
  std::vector<Vec4> positions;
  // Frame n starts n * vertexCount * 12 bytes after offset, and the product is computed in 64-bit
  // unsigned arithmetic.
  in.seek(offset + static_cast<uint64_t>(frame) * vertexCount * 12);
  readPositions(in, vertexCount, positions);
  return positions;
}

Vec4 lerpPoint(const Vec4& a, const Vec4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1};
}

bool withinFrames(float f, const ModelHeader& h) {
  return static_cast<float>(h.firstFrame) <= f && f <= static_cast<float>(h.lastFrame);
}

// The animated matrix at frame position f; false below the first frame,
// where the object matrix stays.
bool animatedMatrix(std::string_view file, const ModelContents& m, float f, Mat34& out) {
  const ModelHeader& h = m.header;
  // Below, p.index serves as the whole frame number and p.blend as the fraction toward the next
  // frame. The index is made relative to firstFrame before clamping.
  const FramePosition p = framePosition(f, h.frameCount);
  const int64_t last = h.frames() - 1;
  if (withinFrames(f, h)) {
    const int64_t frame = clampFrame(p.index - h.firstFrame, h.frames());
    out = matrixFrame(file, m.matrixFramesOffset, frame);
    // At the last frame there is no next frame to blend with; elsewhere the next frame is capped
    // at last.
    if (p.index < h.lastFrame) {
      const Mat34 next = matrixFrame(file, m.matrixFramesOffset, std::min(frame + 1, last));
      out = lerp(out, next, clampBlend(p.blend));
    }
    return true;
  }
  // Past the last frame, the last matrix holds. Before the first frame, returning false leaves the
  // caller's header matrix.
  if (f > static_cast<float>(h.lastFrame)) {
    out = matrixFrame(file, m.matrixFramesOffset, last);
    return true;
  }
  return false;
}

// The animated positions at frame position f; the static ones below the first frame.
void animatePositions(std::string_view file, ModelContents& m, float f) {
  const ModelHeader& h = m.header;
  const FramePosition p = framePosition(f, h.frameCount);
  const int64_t last = h.frames() - 1;
  const auto frame = [&](int64_t n) {
    return positionFrame(file, m.vertexFramesOffset, n, h.vertexCount);
  };
  if (withinFrames(f, h)) {
    // From lastFrame on, the last stored frame is used directly, without blending.
    if (p.index > int64_t{h.lastFrame} - 1) {
      m.positions = frame(last);
      return;
    }
    const int64_t first = clampFrame(p.index - h.firstFrame, h.frames());
    const std::vector<Vec4> a = frame(first), b = frame(std::min(first + 1, last));
    const float t = clampBlend(p.blend);
    // Each vertex moves t of the way from frame first to the next; for example, x going from 0 to
    // 2 with t = 0.25 gives 0.5.
    for (size_t i = 0; i < m.positions.size(); ++i) m.positions[i] = lerpPoint(a[i], b[i], t);
  } else if (f > static_cast<float>(h.lastFrame)) {
    m.positions = frame(last);
  }
}

std::unique_ptr<UVChannel> dataChannel(std::vector<Vec4>&& uv) {
  auto channel = std::make_unique<UVChannel>();
  channel->uv = std::move(uv);  // default mapping parameters, each block its own storage
  return channel;
}

}  // namespace

bool KObject::LoadModelFile(std::string_view file, float frameParam, uint32_t frameBits) {
  if (file.size() < kMinimumMeshRecordSize) {
    log("%s: %zu bytes is shorter than %d; refused", kWhat, file.size(),
        static_cast<int>(kMinimumMeshRecordSize));
    return false;
  }
  ReleaseResources();
  transform.reset();
  ModelContents model;
  if (!readModel(file, model)) return false;

  // A non-zero frameBits overrides frameParam as the frame; for example, frameBits 12 plays frame
  // 12.
  float f = frameBits != 0 ? static_cast<float>(frameBits) : frameParam;
  if (std::isnan(f)) f = 0;  // a frame that is not a number plays frame 0
  Mat34 matrix = model.header.matrix;
  if (model.header.hasMatrixAnimation) animatedMatrix(file, model, f, matrix);
  if (model.header.hasVertexAnimation) {
    // The display list is turned off only for vertex animation; matrix animation alone keeps it.
    useDisplayList = false;
    animatePositions(file, model, f);
  }
  installGeometry(*this, model.positions, std::move(model.faces));
  // Each block replaces the channel its index names, so when an index repeats, the later block
  // wins.
  for (UVBlock& block : model.uvBlocks) uvChannels[block.channel] = dataChannel(std::move(block.uv));
  SetMatrix(matrix, nullptr);
  UpdateBounds();  // face and vertex normals stay zero: drawing uses the corner normals
  return true;
}

}  // namespace quib
