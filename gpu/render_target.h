// Render-to-texture: the surfaces a framebuffer draws into, and the record
// every KTexture carries once it is rendered into: a framebuffer with up to
// four colour attachments and one depth attachment.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/memory_budget.h"
#include "platform/gl.h"

namespace quib {

// One colour or depth buffer: a renderbuffer for depth formats and
// multisampled storage, else a 2D texture. Shared between targets through
// shared_ptr; its GL name goes with the last holder.
class KRenderSurface {
 public:
  GLenum attachmentPoint = GL_COLOR_ATTACHMENT0_EXT;  // set by RenderTarget::attach
  bool isRenderbuffer = false;
  int32_t width = 0, height = 0, layers = 0;  // storage size
  int32_t samples = 0;          // clamped to the device's limit
  int32_t coverageSamples = 0;  // clamped likewise (0 where the driver has none)
  GLuint name = 0;
  GLenum target = GL_TEXTURE_2D;
  GLenum format = GL_RGBA;
  bool sized = true;  // colour storage takes the sized internal format
  bool refused = false;  // the last size did not fit the memory budget: no storage
  BudgetHold storage;

  // Makes the name; storage comes with the first resize.
  KRenderSurface(GLenum target, GLenum format, bool sized, int32_t samples,
                 int32_t coverageSamples);
  KRenderSurface(const KRenderSurface&) = delete;
  KRenderSurface& operator=(const KRenderSurface&) = delete;
  ~KRenderSurface();

  // Allocates storage of that size unless it has it already.
  // With refuse (another surface of the target did not fit) the storage is
  // freed without a line of its own.
  void resize(int32_t w, int32_t h, int32_t newLayers, bool refuse = false);
  // Attaches at attachmentPoint of the bound framebuffer (a depth-stencil
  // surface at the stencil point too).
  void attachToBound() const;
  GLenum internalFormat() const;
};

// GL_DEPTH_COMPONENT, GL_DEPTH_STENCIL_EXT and the rest: the internal format
// a surface of that format stores (sized colour formats when asked).
GLenum surfaceInternalFormat(GLenum format, bool sized);

class RenderTarget {
 public:
  int32_t width = 0, height = 0, layers = 0;  // size asked for by the last setSize
  int32_t samples = 0, coverageSamples = 0;   // for surfaces made for this target
  GLuint fbo = 0;
  GLuint savedFbo = 0;
  GLint savedViewport[4] = {0, 0, 0, 0};
  bool bound = false;
  bool dirty = true;      // attachments must be attached again before bind
  bool complete = false;  // the framebuffer's status when last attached
  int32_t colourCount = 0;
  std::array<std::shared_ptr<KRenderSurface>, 4> colours;
  std::shared_ptr<KRenderSurface> depth;

  RenderTarget(int32_t samples = 0, int32_t coverageSamples = 0);
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  ~RenderTarget();

  void setSamples(int32_t newSamples, int32_t newCoverage);
  // A larger size (or any size with force) resizes every surface; a smaller
  // one without force keeps the larger storage.
  void setSize(int32_t w, int32_t h, int32_t newLayers, bool force);
  // GL_DEPTH_ATTACHMENT_EXT or GL_COLOR_ATTACHMENT0_EXT + 0..3; ignored while
  // bound, for a null surface or another point.
  void attach(std::shared_ptr<KRenderSurface> surface, GLenum point);
  void detachAll();
  // Saves the framebuffer binding and viewport, binds this one with the
  // viewport of its size. False, with a log line, when the framebuffer is
  // incomplete: nothing is bound then.
  bool bind();
  void unbind();
  const KRenderSurface* colour(int i) const;

  // The storage size of colour attachment 0 when it is a texture of non-zero
  // size; false otherwise. Drawing a texture that was rendered smaller than
  // its storage samples only the part that holds the image.
  bool colourTextureSize(int32_t& outWidth, int32_t& outHeight) const;
};

// Blits (0, 0, w, h) of source to destination through the two copy
// framebuffers: colour at attachment 0, or depth. Bindings are restored.
// False, with a log line, when either framebuffer is incomplete.
bool copyFramebuffer(GLuint source, GLuint destination, int32_t w, int32_t h,
                     bool sourceIsRenderbuffer, bool destinationIsRenderbuffer, bool depth);

}  // namespace quib
