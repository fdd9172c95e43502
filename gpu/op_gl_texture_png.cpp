// GL Texture PNG: a PNG embedded in the document becomes a texture at its
// own size.
#include <string>

#include "bitmap/image_decode.h"
#include "engine/document.h"
#include "engine/log.h"
#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"
#include "gpu/slots.h"
#include "gpu/texture_operators.h"
#include "gpu/texture_parameters.h"
#include "platform/gl.h"

namespace quib {
namespace {

using namespace slots::GLTexturePNG;

// The PNG bytes of the File parameter: the embedded file's data without its
// last byte. Empty when there is no file; logs a block that does not hold one.
bool embeddedPNG(const ExecutionContext& c, std::string_view& png) {
  const std::string& block = c.textParam();
  const std::optional<EmbeddedFile> file = parseEmbeddedFile(block);
  if (!file) {
    log("GL Texture PNG: the File parameter (%zu bytes) holds no complete embedded file\n",
        block.size());
    return false;
  }
  if (file->data.empty()) return false;
  png = file->data.substr(0, file->data.size() - 1);
  return true;
}

bool decodedFits(const DecodedImage& image) {
  gpuState().queryLimits();
  const int32_t limit = gpuState().maxTextureSize;
  if (image.components != 4 || image.width <= 0 || image.height <= 0 ||
      static_cast<int64_t>(image.samples.size()) < image.rowBytes() * image.height) {
    log("GL Texture PNG: the decoder gave no usable RGBA image\n");
    return false;
  }
  if (limit > 0 && (image.width > limit || image.height > limit)) {
    log("GL Texture PNG: %d x %d is larger than the largest texture (%d)\n", image.width,
        image.height, limit);
    return false;
  }
  return true;
}

}  // namespace

void executeGLTexturePNG(ExecutionContext& c) {
  ensureGLReady();
  std::string_view png;
  if (!embeddedPNG(c, png)) return;
  DecodedImage image;
  std::string error;
  if (!decodePNG(png, image, error)) {
    log("GL Texture PNG: %s\n", error.c_str());
    return;
  }
  if (!decodedFits(image)) return;
  KTexture& out = outputTexture(c);
  // Mipmaps stay off, as documents were authored: MipMap is not read.
  out.upload2D(image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, false,
               c.intAt(kFiltering) != 0, image.samples.data(), c.intAt(kAnisotropy), false);
  applyBindingParameters(c, {kBlend, kMappingChannel, kWrapS, kWrapT, kEyeSpace, kBorderColor,
                             kBlendColor},
                         out);
}

}  // namespace quib
