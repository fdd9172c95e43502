/*
 * Builds and copies texture outputs. The constructor reads device limits through the shared GPU
 * state and clears the published eye position. shareFrom copies every setting and the image
 * pointer, so both textures hold one GL image; copySettingsFrom copies binding settings only.
 * setTransform rebuilds the texture matrix.
 */
#include "gpu/ktexture.h"

#include <algorithm>

#include "gpu/gpu_state.h"

namespace quib {

KTexture::KTexture() {
  GpuState& state = gpuState();
  // Does nothing without a current context; a later construction tries again.
  state.queryLimits();
  // Every new texture forgets the last camera's eye position; the cameras
  // publish it again when they draw.
  state.currentEyePosition = Vec3{};
}

std::unique_ptr<OutputObject> makeKTexture() { return std::make_unique<KTexture>(); }

void KTexture::shareFrom(const KTexture& source) {
  // Copying onto itself would change nothing.
  if (&source == this) return;
  blend = source.blend;
  mappingChannel = source.mappingChannel;
  hasImage = source.hasImage;
  hdr = source.hdr;
  eyeSpace = source.eyeSpace;
  isVideo = source.isVideo;
  isRenderTarget = source.isRenderTarget;
  ownsStorage = source.ownsStorage;
  wrapS = source.wrapS;
  wrapT = source.wrapT;
  width = source.width;
  height = source.height;
  target = source.target;
  componentType = source.componentType;
  matrix = source.matrix;
  atlasX = source.atlasX;
  atlasY = source.atlasY;
  atlasIndex = source.atlasIndex;
  mipmap = source.mipmap;
  filtering = source.filtering;
  anisotropy = source.anisotropy;
  std::copy(source.borderColor, source.borderColor + 4, borderColor);
  std::copy(source.blendColor, source.blendColor + 4, blendColor);
  cubeCentre = source.cubeCentre;
  // Lets go of the image held before; a no-op when both share it already.
  image = source.image;
}

// Image, size, target, component type, mipmapping, HDR, render-target and ownership flags and the
// cube centre are left unchanged.
void KTexture::copySettingsFrom(const KTexture& source) {
  if (&source == this) return;
  blend = source.blend;
  mappingChannel = source.mappingChannel;
  wrapS = source.wrapS;
  wrapT = source.wrapT;
  std::copy(source.borderColor, source.borderColor + 4, borderColor);
  std::copy(source.blendColor, source.blendColor + 4, blendColor);
  filtering = source.filtering;
  anisotropy = source.anisotropy;
  eyeSpace = source.eyeSpace;
  matrix = source.matrix;
  atlasX = source.atlasX;
  atlasY = source.atlasY;
  atlasIndex = source.atlasIndex;
  isVideo = source.isVideo;
}

void KTexture::setTransform(const Vec3& position, const Vec3& rotationDegrees, const Vec3& scale) {
  matrix = transformMatrix(position, rotationDegrees, scale);
}

}  // namespace quib
