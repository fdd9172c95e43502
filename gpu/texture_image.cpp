#include "gpu/texture_image.h"

#include <utility>

#include "gpu/gpu_state.h"

namespace quib {

std::shared_ptr<TextureImage> TextureImage::owning(GLuint name) {
  return std::shared_ptr<TextureImage>(new TextureImage(name, true, {}));
}

std::shared_ptr<TextureImage> TextureImage::borrowing(GLuint name,
                                                      std::shared_ptr<const void> keeper) {
  return std::shared_ptr<TextureImage>(new TextureImage(name, false, std::move(keeper)));
}

// Only a plain uploaded image is kept: its storage is what the shape says,
// and the upload that takes it sets every parameter it has changed.
std::shared_ptr<TextureImage> TextureImage::asSpare(TextureImage& released) {
  if (!gpuState().keepSpare || released.waiting_ || !released.owned_ || released.name_ == 0 ||
      released.video || released.uploaded.width == 0)
    return nullptr;
  std::shared_ptr<TextureImage> spare = owning(std::exchange(released.name_, 0));
  spare->storage = std::move(released.storage);
  spare->uploaded = released.uploaded;
  spare->waiting_ = true;
  return spare;
}

std::shared_ptr<TextureImage> TextureImage::takeSpare(const Shape& shape) {
  std::shared_ptr<TextureImage>& spare = gpuState().spareTexture;
  if (!spare || !(spare->uploaded == shape)) return nullptr;
  spare->waiting_ = false;
  return std::move(spare);
}

TextureImage::~TextureImage() {
  // The video goes first: it may still refer to the texture it fills.
  video.reset();
  if (std::shared_ptr<TextureImage> spare = asSpare(*this)) {
    // The one waiting before is deleted.
    std::exchange(gpuState().spareTexture, std::move(spare)).reset();
    return;
  }
  if (owned_ && name_ != 0) glDeleteTextures(1, &name_);
}

}  // namespace quib
