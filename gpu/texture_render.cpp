// Rendering into a KTexture: its render target's surfaces, the framebuffer
// binding around a pass, and the resolve of multisampled passes.
#include <algorithm>
#include <cstdint>

#include "bitmap/bitmap.h"
#include "engine/log.h"
#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"

namespace quib {
namespace {

// 0 becomes 1; nothing exceeds the device's largest texture.
int32_t renderSide(int32_t requested) {
  const int32_t limit = gpuState().maxTextureSize;
  int32_t side = requested < 1 ? 1 : requested;
  if (limit > 0) side = std::min(side, limit);
  return side;
}

}  // namespace

bool KTexture::beginRender(int32_t w, int32_t h, bool cube, bool withFiltering,
                           int32_t anisotropyLevel, bool noDepth, bool force, int32_t samples) {
  gpuState().queryLimits();
  w = renderSide(w);
  h = renderSide(h);
  if (!renderTarget) renderTarget = std::make_unique<RenderTarget>();
  RenderTarget& rt = *renderTarget;
  rt.setSamples(samples, 0);

  // A change between multisampled and plain storage needs new surfaces.
  const KRenderSurface* colour0 = rt.colour(0);
  const bool wantRenderbuffer = samples > 0 && glLimits().maxSamples > 0;
  if (colour0 && colour0->isRenderbuffer != wantRenderbuffer) rt.detachAll();

  if (rt.colourCount == 0) {
    target = GL_TEXTURE_2D;
    if (!noDepth)
      rt.attach(std::make_shared<KRenderSurface>(GL_TEXTURE_2D, GL_DEPTH_STENCIL_EXT, true,
                                                 rt.samples, rt.coverageSamples),
                GL_DEPTH_ATTACHMENT_EXT);
    auto surface = std::make_shared<KRenderSurface>(GL_TEXTURE_2D, GL_RGBA, true, rt.samples,
                                                    rt.coverageSamples);
    rt.attach(surface, GL_COLOR_ATTACHMENT0_EXT);
    rt.width = rt.height = rt.layers = 0;  // new surfaces have no storage yet
    componentType = GL_UNSIGNED_BYTE;
    hasImage = true;
    hdr = false;
    mipmap = false;
  }
  // The image is the colour texture itself; a multisampled pass is resolved
  // into a texture of the KTexture's own.
  const KRenderSurface* colour = rt.colour(0);
  if (colour && !colour->isRenderbuffer) {
    if (!image || image->name() != colour->name)
      image = TextureImage::borrowing(colour->name, rt.colours[0]);
    ownsStorage = false;
    target = GL_TEXTURE_2D;
  } else if (image && !image->ownsName()) {
    image.reset();  // a borrowed name from a former texture attachment
    ownsStorage = true;
  }

  rt.setSize(w, h, 1, force);
  if (!rt.bind()) return false;
  isRenderTarget = true;

  int32_t tw = w, th = h;
  if (cube) tw = th = renderSide(static_cast<int32_t>(std::min<int64_t>(fitSide(tw, th), 1 << 30)));
  if (ownsStorage && glName() != 0 &&
      (tw != width || th != height || filtering != withFiltering || mipmap ||
       anisotropy != anisotropyLevel))
    releaseImage();
  if (glName() == 0) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // Storage without data: the driver allocates, nothing is sent.
    if (cube) {
      void* const faces[6] = {};
      uploadCube(tw, GL_RGBA, GL_UNSIGNED_BYTE, false, withFiltering, faces, anisotropyLevel);
    } else {
      upload2D(tw, th, GL_RGBA, GL_UNSIGNED_BYTE, false, withFiltering, nullptr, anisotropyLevel,
               false);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  }
  width = tw;
  height = th;
  mipmap = false;
  filtering = withFiltering;
  anisotropy = anisotropyLevel;
  return true;
}

void KTexture::endRender() {
  if (!renderTarget || !renderTarget->bound) return;
  RenderTarget& rt = *renderTarget;
  rt.unbind();
  const KRenderSurface* colour = rt.colour(0);
  if (colour && colour->isRenderbuffer && glName() != 0 && target == GL_TEXTURE_2D)
    copyFramebuffer(colour->name, glName(), std::min(width, rt.width), std::min(height, rt.height),
                    true, false, false);
}

}  // namespace quib
