// Uploads of bitmaps and decoded images into GL textures: new ones, or the
// same one rewritten in place when nothing else holds it.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/work_pool.h"
#include "gpu/float_to_unorm8.h"
#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"
#include "gpu/texture_modes.h"

namespace quib {
namespace {

struct UploadSettings {
  GLenum format;
  GLenum type;
  bool mipmap;
  bool filtering;
  float anisotropy;  // the amount given to GL
};

bool uploadAcceptable(int32_t w, int32_t h, GLenum format, GLenum type, const char* what) {
  int32_t limit = gpuState().maxTextureSize;
  if (w <= 0 || h <= 0 || (limit > 0 && (w > limit || h > limit))) {
    log("%s: size %d x %d is not a texture size this device takes\n", what, w, h);
    return false;
  }
  if (internalFormatFor(format) == 0 || rowBytes(format, type, w) == 0) {
    log("%s: format 0x%x with type 0x%x cannot be uploaded\n", what, format, type);
    return false;
  }
  return true;
}

void setSampling(GLenum target, const UploadSettings& s) {
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnificationFilter(s.filtering));
  // A device without anisotropic filtering has no such parameter.
  if (gpuState().maxAnisotropy > 1.0f)
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, s.anisotropy);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minificationFilter(s.mipmap, s.filtering));
}

// Room for an image's bytes: the kept buffer, or for a large image a block
// of its own (in `large`) that is not kept after the upload.
uint8_t* bytesFor(int64_t total, std::unique_ptr<uint8_t[]>& large) {
  constexpr int64_t kKeptBytes = int64_t{16} << 20;
  if (total > kKeptBytes) {
    large.reset(new uint8_t[total]);
    return large.get();
  }
  std::vector<uint8_t>& kept = gpuState().uploadBytes;
  if (static_cast<int64_t>(kept.size()) < total) kept.resize(static_cast<size_t>(total));
  return kept.data();
}

// Images are flipped here (float ones converted to bytes in the same
// pass) and sent in one call: GL's own conversion of float rows is many
// times slower, and a call per row costs more than the copy. The bytes are
// the ones GL would store (clamped, rounded to nearest).
const uint8_t* imageAsBytesBottomUp(const void* data, int32_t w, int32_t h, GLenum format,
                                    GLenum type, std::unique_ptr<uint8_t[]>& large) {
  const int64_t row = rowBytes(format, GL_UNSIGNED_BYTE, w);
  uint8_t* out = bytesFor(row * h, large);
  if (type == GL_FLOAT) {
    const auto* src = static_cast<const float*>(data);
    forRowBands(h, w, [=](int64_t begin, int64_t end) {
      for (int64_t i = begin; i < end; ++i)
        floatsToUnorm8(src + row * i, out + row * (h - 1 - i), row);
    });
  } else {
    const auto* src = static_cast<const uint8_t*>(data);
    for (int64_t i = 0; i < h; ++i) std::memcpy(out + row * (h - 1 - i), src + row * i, row);
  }
  return out;
}

// In place, the image's storage is kept and only its texels are written.
void sendWholeImage(GLenum imageTarget, int32_t w, int32_t h, const uint8_t* bytes,
                    const UploadSettings& s, bool inPlace) {
  const GLint internal = static_cast<GLint>(internalFormatFor(s.format));
  auto send = [&] {
    if (inPlace) {
      glTexSubImage2D(imageTarget, 0, 0, 0, w, h, s.format, GL_UNSIGNED_BYTE, bytes);
    } else {
      glTexImage2D(imageTarget, 0, internal, w, h, 0, s.format, GL_UNSIGNED_BYTE, bytes);
    }
  };
  // Rows are packed; the unpack alignment matters only where a row's bytes
  // are not a multiple of it (never of 4-component rows).
  if (rowBytes(s.format, GL_UNSIGNED_BYTE, w) % 8 == 0) {
    send();
    return;
  }
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  send();
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Other types go row by row: memory row i becomes texture row h - 1 - i.
void sendRows(GLenum target, GLenum imageTarget, int32_t w, int32_t h, const void* data,
              const UploadSettings& s) {
  glTexImage2D(imageTarget, 0, static_cast<GLint>(internalFormatFor(s.format)), w, h, 0, s.format,
               s.type, nullptr);
  if (data == nullptr) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  const int64_t stride = rowBytes(s.format, s.type, w);
  for (int32_t i = 0; i < h; ++i) {
    // The levels are built by the driver, from the complete image.
    if (s.mipmap && i == h - 1) glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexSubImage2D(imageTarget, 0, 0, h - 1 - i, w, 1, s.format, s.type, bytes + stride * i);
  }
}

// A float image into storage it already has, without mipmaps, in
// blocks of rows that every thread claims in turn. The thread that holds the
// GL context converts its blocks into a buffer small enough to stay in
// cache and sends each at once; the others convert theirs into the upload
// buffer, which that thread sends between its own blocks. The image is not
// converted in one pass and read back from memory in another.
void rewriteFloatRows(GLenum imageTarget, int32_t w, int32_t h, const float* src,
                      const UploadSettings& s) {
  const int64_t row = rowBytes(s.format, GL_UNSIGNED_BYTE, w);
  constexpr int64_t kBlockBytes = 64 << 10;
  const int64_t rowsPerBlock = std::max<int64_t>(1, kBlockBytes / row);
  const int64_t blocks = (h + rowsPerBlock - 1) / rowsPerBlock;
  std::vector<uint8_t>& scratch = gpuState().uploadBlock;
  scratch.resize(static_cast<size_t>(std::min<int64_t>(rowsPerBlock, h) * row));
  std::unique_ptr<uint8_t[]> large;
  uint8_t* out = bytesFor(row * h, large);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Memory rows first .. first + rows - 1 are texture rows h - first - rows
  // .. h - first - 1, bottom row first.
  auto send = [&](int64_t first, int64_t rows, const uint8_t* bottomUp) {
    glTexSubImage2D(imageTarget, 0, 0, static_cast<GLint>(h - first - rows), w,
                    static_cast<GLsizei>(rows), s.format, GL_UNSIGNED_BYTE, bottomUp);
  };
  auto convert = [&](int64_t first, int64_t rows, uint8_t* bottomUp) {
    for (int64_t i = 0; i < rows; ++i)
      floatsToUnorm8(src + row * (first + i), bottomUp + row * (rows - 1 - i), row);
  };
  const std::thread::id glThread = std::this_thread::get_id();
  std::atomic<int64_t> nextBlock{0};
  // Per block: converted into `out` by another thread, and not yet sent.
  const auto ready = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(blocks));
  std::vector<bool> sent(static_cast<size_t>(blocks));  // the context's thread's record
  int64_t firstOpen = 0;                                 // every block below it is sent
  auto sendReady = [&] {
    for (int64_t b = firstOpen; b < blocks; ++b) {
      if (sent[static_cast<size_t>(b)] ||
          !ready[static_cast<size_t>(b)].exchange(false, std::memory_order_acquire))
        continue;
      const int64_t first = b * rowsPerBlock, rows = std::min(rowsPerBlock, h - first);
      send(first, rows, out + row * (h - first - rows));
      sent[static_cast<size_t>(b)] = true;
    }
    while (firstOpen < blocks && sent[static_cast<size_t>(firstOpen)]) ++firstOpen;
  };
  forBands(bandLimit(), 1, [&](int64_t, int64_t) {
    const bool holdsContext = std::this_thread::get_id() == glThread;
    for (int64_t b; (b = nextBlock.fetch_add(1)) < blocks;) {
      const int64_t first = b * rowsPerBlock, rows = std::min(rowsPerBlock, h - first);
      if (holdsContext) {
        convert(first, rows, scratch.data());
        send(first, rows, scratch.data());
        sent[static_cast<size_t>(b)] = true;
        sendReady();  // the others' blocks finished meanwhile
      } else {
        convert(first, rows, out + row * (h - first - rows));
        ready[static_cast<size_t>(b)].store(true, std::memory_order_release);
      }
    }
  });
  sendReady();  // what was left when the last block was claimed
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// One 2D image or one cube face. The first row in memory (a bitmap's top)
// ends at the top of the texture image.
void uploadImage(GLenum target, GLenum imageTarget, int32_t w, int32_t h, const void* data,
                 const UploadSettings& s, bool inPlace = false) {
  setSampling(target, s);
  // Generation stays off until the image is complete (a cube map keeps it on
  // from its previous face).
  if (s.mipmap) glTexParameteri(target, GL_GENERATE_MIPMAP, GL_FALSE);
  if (data == nullptr || (s.type != GL_FLOAT && s.type != GL_UNSIGNED_BYTE)) {
    sendRows(target, imageTarget, w, h, data, s);
    return;
  }
  if (s.type == GL_FLOAT && !s.mipmap) {
    // New storage is made empty first, so that its pages are touched by
    // the blocks as they go rather than by one copy of the whole image.
    if (!inPlace) {
      glTexImage2D(imageTarget, 0, static_cast<GLint>(internalFormatFor(s.format)), w, h, 0,
                   s.format, GL_UNSIGNED_BYTE, nullptr);
    }
    rewriteFloatRows(imageTarget, w, h, static_cast<const float*>(data), s);
    return;
  }
  std::unique_ptr<uint8_t[]> large;
  const uint8_t* bytes = imageAsBytesBottomUp(data, w, h, s.format, s.type, large);
  if (s.mipmap) glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
  sendWholeImage(imageTarget, w, h, bytes, s, inPlace);
}

// GL clamps float data when it stores 8-bit texels; cube faces are clamped
// in the source, as documents expect of their face bitmaps.
void clampFloatsInPlace(float* values, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    if (values[i] < 0.0f) values[i] = 0.0f;
    if (values[i] > 1.0f) values[i] = 1.0f;
  }
}

// Texel bytes of the stored image: 8 bits a component; mipmaps add a third.
int64_t storedBytes(GLenum format, int32_t w, int32_t h, bool mipmap, int faces) {
  const int64_t level = rowBytes(format, GL_UNSIGNED_BYTE, w) * h * faces;
  return mipmap ? level + level / 3 : level;
}

GLuint newTextureName(GLenum target) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  return name;
}

}  // namespace

void KTexture::recordUpload(GLenum newTarget, int32_t w, int32_t h, GLenum type, bool withMipmap,
                            bool withFiltering, int32_t anisotropyLevel, bool withHdr) {
  width = w;
  height = h;
  target = newTarget;
  componentType = type;
  hasImage = true;
  hdr = withHdr;
  mipmap = withMipmap;
  filtering = withFiltering;
  anisotropy = anisotropyLevel;
}

void KTexture::upload2D(int32_t w, int32_t h, GLenum format, GLenum type, bool withMipmap,
                        bool withFiltering, const void* data, int32_t anisotropyLevel,
                        bool withHdr) {
  gpuState().queryLimits();
  if (!uploadAcceptable(w, h, format, type, "texture upload")) return;
  const float deviceMax = gpuState().maxAnisotropy;
  UploadSettings s{format, type, withMipmap, withFiltering,
                   anisotropyForGL(anisotropyAmountForLevel(anisotropyLevel, deviceMax), deviceMax)};
  const TextureImage::Shape shape{w, h, format, withMipmap};
  if (holdRewritableImage(shape, data, type)) {
    recordUpload(GL_TEXTURE_2D, w, h, type, withMipmap, withFiltering, anisotropyLevel, withHdr);
    glBindTexture(GL_TEXTURE_2D, image->name());
    uploadImage(GL_TEXTURE_2D, GL_TEXTURE_2D, w, h, data, s, true);
    return;
  }
  BudgetHold storage;
  const int64_t bytes = storedBytes(format, w, h, withMipmap, 1);
  // A spare of another shape is not worth a refusal: it goes first.
  const bool held = storage.hold(bytes, nullptr);
  if (!held) gpuState().spareTexture.reset();
  if (!held && !storage.hold(bytes, "Texture upload")) return;
  recordUpload(GL_TEXTURE_2D, w, h, type, withMipmap, withFiltering, anisotropyLevel, withHdr);
  GLuint name = newTextureName(GL_TEXTURE_2D);
  uploadImage(GL_TEXTURE_2D, GL_TEXTURE_2D, w, h, data, s);
  image = TextureImage::owning(name);  // the previous image is let go
  image->storage = std::move(storage);
  image->uploaded = shape;
}

// An image nothing else holds, stored by an upload of the same shape, is
// rewritten rather than replaced: new storage would be fresh pages for the
// driver to fault in at every upload of an animated texture. Without one,
// the spare of that shape (see SpareTextureScope) becomes this texture's.
// The image's holds on the budget stay as they are.
bool KTexture::holdRewritableImage(const TextureImage::Shape& shape, const void* data,
                                   GLenum type) {
  if (data == nullptr || (type != GL_FLOAT && type != GL_UNSIGNED_BYTE) || isRenderTarget)
    return false;
  if (image && image.use_count() == 1 && image->ownsName() && !image->video &&
      target == GL_TEXTURE_2D && image->uploaded == shape)
    return true;
  std::shared_ptr<TextureImage> spare = TextureImage::takeSpare(shape);
  if (!spare) return false;
  image = std::move(spare);  // the previous image is let go
  target = GL_TEXTURE_2D;
  return true;
}

void KTexture::uploadCube(int32_t side, GLenum format, GLenum type, bool withMipmap,
                          bool withFiltering, void* const faces[6], int32_t anisotropyLevel) {
  gpuState().queryLimits();
  if (!uploadAcceptable(side, side, format, type, "cube map upload")) return;
  BudgetHold storage;
  if (!storage.hold(storedBytes(format, side, side, withMipmap, 6), "Cube map upload")) return;
  // Cube maps take the level itself as the amount.
  UploadSettings s{format, type, withMipmap, withFiltering,
                   anisotropyForGL(static_cast<float>(anisotropyLevel), gpuState().maxAnisotropy)};
  recordUpload(GL_TEXTURE_CUBE_MAP, side, side, type, withMipmap, withFiltering, anisotropyLevel,
               false);
  GLuint name = newTextureName(GL_TEXTURE_CUBE_MAP);
  const int64_t faceBytes = rowBytes(format, type, side) * side;
  for (int face = 0; face < 6; ++face) {
    if (type == GL_FLOAT && faces[face] != nullptr)
      clampFloatsInPlace(static_cast<float*>(faces[face]), faceBytes / 4);
    uploadImage(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, side, side, faces[face],
                s);
  }
  image = TextureImage::owning(name);
  image->storage = std::move(storage);
}

}  // namespace quib
