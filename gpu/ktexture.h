// KTexture: one GL texture (2D or cube map) with everything needed to bind
// it: texture-environment mode, wrap modes, filtering, anisotropy,
// coordinate generation, a texture matrix and colours. Several KTextures may
// share one GL texture; it is deleted with the last of them.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/context.h"
#include "engine/output.h"
#include "engine/vecmath.h"
#include "gpu/render_target.h"
#include "gpu/texture_image.h"
#include "platform/gl.h"

namespace quib {

class KTexture : public OutputObject {
 public:
  int32_t blend = 1;           // texture-environment mode index (modeTables)
  int32_t mappingChannel = 1;  // 0: sphere map; 1 .. 8: the mesh UV set
  bool hasImage = false;
  int32_t wrapS = 3, wrapT = 3;  // wrap mode indices
  int32_t width = 0, height = 0;
  GLenum target = GL_TEXTURE_2D;
  GLenum componentType = GL_UNSIGNED_BYTE;
  bool hdr = false;
  bool eyeSpace = false;  // the texture matrix starts from the modelview matrix
  bool isVideo = false;
  bool isRenderTarget = false;  // the GL texture is a render-target attachment
  bool ownsStorage = true;
  Mat34 matrix;
  int32_t atlasX = 1, atlasY = 1;  // atlas cells across and down
  int32_t atlasIndex = 0;          // counted row by row from the top left
  bool mipmap = false;
  bool filtering = true;  // linear, else nearest
  int32_t anisotropy = 0;  // level 0 .. 4
  float borderColor[4] = {0, 0, 0, 0};
  float blendColor[4] = {0, 0, 0, 0};
  Vec4 cubeCentre;
  std::shared_ptr<TextureImage> image;  // null: no GL texture
  std::unique_ptr<RenderTarget> renderTarget;  // null: never rendered into

  KTexture();
  KTexture(const KTexture&) = delete;
  KTexture& operator=(const KTexture&) = delete;
  ~KTexture() override = default;

  GLuint glName() const { return image ? image->name() : 0; }
  TextureVideo* video() const { return image ? image->video.get() : nullptr; }
  // The number of other holders of this texture's GL image.
  int shareCount() const { return image ? static_cast<int>(image.use_count()) - 1 : 0; }

  // Lets go of the GL texture (deleted if no one else holds it) and its video.
  void releaseImage() { image.reset(); }
  // Takes every setting and the GL image of source (not its render target).
  void shareFrom(const KTexture& source);
  // Takes the binding settings of source; image, size and sharing stay.
  void copySettingsFrom(const KTexture& source);

  // An upload creates a fresh GL texture and lets go of the one held
  // before, unless that one is held by nothing else and has the same size,
  // format and mipmapping: then its texels are rewritten in place. Inside
  // a SpareTextureScope a texture let go of with that shape is rewritten
  // instead of a fresh one.
  void upload2D(int32_t w, int32_t h, GLenum format, GLenum type, bool withMipmap,
                bool withFiltering, const void* data, int32_t anisotropyLevel, bool withHdr);
  // Faces in the order +X, -X, +Y, -Y, +Z, -Z; float faces are clamped to
  // 0 .. 1 in place.
  void uploadCube(int32_t side, GLenum format, GLenum type, bool withMipmap, bool withFiltering,
                  void* const faces[6], int32_t anisotropyLevel);

  void bind(int unit);
  void unbind(int unit);

  void setTransform(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale);
  // Draws the texture as a quad at z = 0, spanning -1 .. 1 on its shorter
  // axis, keeping the aspect when asked.
  void drawFitted(bool keepAspect) const;

  // Makes this texture the target of drawing at w x h (clamped to 1 ..
  // the device's largest texture): creates the colour and, unless noDepth,
  // depth-stencil surfaces on first use, binds the framebuffer and sets the
  // viewport. Without force a smaller size keeps the larger storage. With
  // samples above 0 (where the driver offers them) drawing goes to a
  // multisampled buffer that endRender resolves into the texture. False,
  // with a log line, when the framebuffer cannot be used: then nothing is
  // bound and endRender must not be called.
  bool beginRender(int32_t w, int32_t h, bool cube, bool withFiltering, int32_t anisotropyLevel,
                   bool noDepth, bool force, int32_t samples = 0);
  // Restores the framebuffer and viewport of before beginRender; a
  // renderbuffer colour attachment is copied into the texture.
  void endRender();

 private:
  // True when the upload may rewrite `image` in place: the one held, or
  // the spare of its shape, which it then holds.
  bool holdRewritableImage(const TextureImage::Shape& shape, const void* data, GLenum type);
  // The fields every upload records about the image it sends.
  void recordUpload(GLenum newTarget, int32_t w, int32_t h, GLenum type, bool withMipmap,
                    bool withFiltering, int32_t anisotropyLevel, bool withHdr);

  uint32_t pushedUnits_ = 0;  // units whose texture matrix bind() pushed
};

// While it lives: the projection glOrtho(-1, 1, -1, 1, -1, 10) and an
// identity modelview, both pushed, so that -1 .. 1 covers the viewport.
// Both are popped at its end, the modelview left current.
class ViewportOrthoScope {
 public:
  ViewportOrthoScope();
  ~ViewportOrthoScope();
  ViewportOrthoScope(const ViewportOrthoScope&) = delete;
  ViewportOrthoScope& operator=(const ViewportOrthoScope&) = delete;
};

// Draws the square -1 .. 1 (texture coordinates 0 .. 1 across it when
// asked) in a ViewportOrthoScope: it covers the viewport. Both matrices are
// restored.
void drawViewportQuad(bool texCoords);

// Pushes an orthographic projection of -1 .. 1 on the viewport's shorter
// axis (depth -1 .. 10) and leaves the modelview matrix current.
void pushViewAspectProjection();

// Draws the texture's fitted quad (keeping its aspect) under an orthographic
// projection that keeps the viewport's aspect, with an identity modelview.
// Which texture and program colour the quad is up to the caller.
void drawTextureInView(const KTexture& texture);

// The makers the engine uses for texture-kind outputs.
std::unique_ptr<OutputObject> makeKTexture();

// Typed access to the execution context's texture tables.
inline KTexture& outputTexture(ExecutionContext& c) {
  return *static_cast<KTexture*>(c.textureOutput);
}
inline KTexture& inputTexture(ExecutionContext& c, int i) {
  return *static_cast<KTexture*>(c.textureInputs[i]);
}
inline int textureInputCount(const ExecutionContext& c) {
  return static_cast<int>(c.textureInputs.size());
}

}  // namespace quib
