#include "gpu/texture_image.h"

namespace quib {

std::shared_ptr<TextureImage> TextureImage::owning(GLuint name) {
  return std::shared_ptr<TextureImage>(new TextureImage(name, true, {}));
}

std::shared_ptr<TextureImage> TextureImage::borrowing(GLuint name,
                                                      std::shared_ptr<const void> keeper) {
  return std::shared_ptr<TextureImage>(new TextureImage(name, false, std::move(keeper)));
}

TextureImage::~TextureImage() {
  // The video goes first: it may still refer to the texture it fills.
  video.reset();
  if (owned_ && name_ != 0) glDeleteTextures(1, &name_);
}

}  // namespace quib
