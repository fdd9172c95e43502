// A GL buffer object owned by one holder and deleted with it; the context
// that made it must be current when it goes.
#pragma once
#include <cstddef>
#include <utility>

#include "platform/gl.h"

namespace quib {

class GLBuffer {
 public:
  GLBuffer() = default;
  GLBuffer(const GLBuffer&) = delete;
  GLBuffer& operator=(const GLBuffer&) = delete;
  GLBuffer(GLBuffer&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GLBuffer& operator=(GLBuffer&& other) noexcept {
    if (this != &other) {
      release();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~GLBuffer() { release(); }

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

  // Makes the buffer on first use and binds it to target.
  void bind(GLenum target) {
    if (!id_ && glx().glGenBuffersARB) glx().glGenBuffersARB(1, &id_);
    if (id_) glx().glBindBufferARB(target, id_);
  }
  void release() {
    if (id_ && glx().glDeleteBuffersARB) glx().glDeleteBuffersARB(1, &id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

}  // namespace quib
