// A GL sampler object that reads its texture unit unfiltered, whatever the
// bound texture's own filter says: for one image read filtered through one
// unit and at texel centres through another. Owned by one holder and
// deleted with it; the context that made it must be current when it goes.
#pragma once
#include <utility>

#include "platform/gl.h"

namespace quib {

class NearestSampler {
 public:
  NearestSampler() = default;
  NearestSampler(const NearestSampler&) = delete;
  NearestSampler& operator=(const NearestSampler&) = delete;
  ~NearestSampler() { release(); }

  // False where the driver has no sampler objects: the unit then reads as
  // its texture says, which at texel centres gives the same values.
  bool bind(GLuint unit) {
    if (!glx().glGenSamplers || !glx().glBindSampler || !glx().glSamplerParameteri) return false;
    if (!id_) {
      glx().glGenSamplers(1, &id_);
      glx().glSamplerParameteri(id_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glx().glSamplerParameteri(id_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glx().glBindSampler(unit, id_);
    return true;
  }
  static void unbind(GLuint unit) {
    if (glx().glBindSampler) glx().glBindSampler(unit, 0);
  }
  void release() {
    if (id_ && glx().glDeleteSamplers) glx().glDeleteSamplers(1, &id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

}  // namespace quib
