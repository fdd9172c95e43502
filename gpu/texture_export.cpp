#include "gpu/texture_export.h"

#include <cstring>
#include <vector>

#include "engine/log.h"
#include "platform/png_file.h"

namespace quib {
namespace {

GLenum bindingQuery(GLenum target) {
  return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
}

// Level 0 of one image of the currently bound texture, top row first. The
// size comes from GL, not from the KTexture's fields, so the buffer always
// matches what GL writes.
// A render target drawn smaller than its storage holds its image in the
// lower-left part: only that part is written (cropW, cropH > 0).
RgbaImage readLevel0(GLenum imageTarget, GLint cropW = 0, GLint cropH = 0) {
  RgbaImage image;
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(imageTarget, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(imageTarget, 0, GL_TEXTURE_HEIGHT, &h);
  if (w <= 0 || h <= 0) return image;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(imageTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const GLint outW = cropW > 0 && cropW < w ? cropW : w;
  const GLint outH = cropH > 0 && cropH < h ? cropH : h;
  image.width = outW;
  image.height = outH;
  image.pixels.resize(static_cast<size_t>(outW) * outH * 4);
  const size_t stride = static_cast<size_t>(w) * 4, row = static_cast<size_t>(outW) * 4;
  for (GLint y = 0; y < outH; ++y)
    std::memcpy(image.pixels.data() + row * y, bottomUp.data() + stride * (outH - 1 - y), row);
  return image;
}

// Six faces of one side placed left to right.
RgbaImage sideBySide(const std::vector<RgbaImage>& faces) {
  RgbaImage strip;
  const int side = faces[0].width;
  for (const RgbaImage& f : faces)
    if (f.width != side || f.height != side) return strip;
  strip.width = side * static_cast<int>(faces.size());
  strip.height = side;
  strip.pixels.resize(static_cast<size_t>(strip.width) * side * 4);
  const size_t faceRow = static_cast<size_t>(side) * 4;
  for (size_t i = 0; i < faces.size(); ++i)
    for (int y = 0; y < side; ++y)
      std::memcpy(strip.pixels.data() + (static_cast<size_t>(y) * strip.width) * 4 + i * faceRow,
                  faces[i].pixels.data() + faceRow * y, faceRow);
  return strip;
}

RgbaImage readTexture(const KTexture& texture) {
  if (texture.target != GL_TEXTURE_CUBE_MAP) {
    if (texture.isRenderTarget) return readLevel0(GL_TEXTURE_2D, texture.width, texture.height);
    return readLevel0(GL_TEXTURE_2D);
  }
  std::vector<RgbaImage> faces;
  for (int face = 0; face < 6; ++face)
    faces.push_back(readLevel0(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face));
  return sideBySide(faces);
}

}  // namespace

bool writeTexturePNG(const KTexture& texture, const std::string& path) {
  if (!texture.hasImage || texture.glName() == 0) {
    log("texture export: the texture has no image to write to %s\n", path.c_str());
    return false;
  }
  GLint previous = 0;
  glGetIntegerv(bindingQuery(texture.target), &previous);
  glBindTexture(texture.target, texture.glName());
  const RgbaImage image = readTexture(texture);
  glBindTexture(texture.target, static_cast<GLuint>(previous));
  if (image.width <= 0 || image.height <= 0) {
    log("texture export: GL gave no image for texture %u\n", texture.glName());
    return false;
  }
  return writePNG(path, image);
}

}  // namespace quib
