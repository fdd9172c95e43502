// The GL texture object behind one or more KTextures, with the video that
// feeds it. Sharing KTextures hold one TextureImage through a shared_ptr, so
// the GL name is deleted exactly once, by whoever lets go of it last.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/memory_budget.h"
#include "platform/gl.h"

namespace quib {

// A source that refreshes a texture's image (a video); owned by the image.
class TextureVideo {
 public:
  virtual ~TextureVideo() = default;
};

class TextureImage {
 public:
  // Takes ownership of name: it is deleted with this object.
  static std::shared_ptr<TextureImage> owning(GLuint name);
  // Uses a name that belongs to something else (a render-target attachment);
  // keeper, if given, is held so that owner outlives this image.
  static std::shared_ptr<TextureImage> borrowing(GLuint name, std::shared_ptr<const void> keeper = {});

  TextureImage(const TextureImage&) = delete;
  TextureImage& operator=(const TextureImage&) = delete;
  ~TextureImage();

  GLuint name() const { return name_; }
  bool ownsName() const { return owned_; }

  std::unique_ptr<TextureVideo> video;
  BudgetHold storage;  // the texel bytes of an owned name, from the budget

  // What a 2D upload stored in an owned name (width 0: nothing known): the
  // next upload of the same shape may rewrite it in place.
  struct Shape {
    int32_t width = 0, height = 0;
    GLenum format = 0;
    bool mipmap = false;
    bool operator==(const Shape&) const = default;
  };
  Shape uploaded;

  // The image let go of and waiting for an upload of this shape (see
  // SpareTextureScope), now the caller's; null when none matches.
  static std::shared_ptr<TextureImage> takeSpare(const Shape& shape);

 private:
  static std::shared_ptr<TextureImage> asSpare(TextureImage& released);

  TextureImage(GLuint name, bool owned, std::shared_ptr<const void> keeper)
      : name_(name), owned_(owned), keeper_(std::move(keeper)) {}

  GLuint name_ = 0;
  bool owned_ = true;
  bool waiting_ = false;  // the spare: deleted when let go of, not kept again
  std::shared_ptr<const void> keeper_;
};

}  // namespace quib
