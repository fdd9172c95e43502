// GL2Bitmap reads a texture back into a bitmap; Resize shrinks a texture.
// Both redraw their input into a render target.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bitmap/bitmap.h"
#include "engine/log.h"
#include "gpu/gpu_state.h"
#include "material/postprocess.h"
#include "material/texture_pass.h"

namespace quib {
namespace {

// Clears colour to transparent black and also clears depth, so any area the draw leaves untouched
// reads as 0, 0, 0, 0.
void clearTarget() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The read rows arrive bottom first; the bitmap keeps its top row first.
void flipRows(Bitmap& bitmap) {
  // A row is four floats (RGBA) per pixel, side pixels long. The bitmap is square, so side also
  // counts the rows.
  const size_t row = static_cast<size_t>(bitmap.side) * 4;
  std::vector<float> scratch(row);
  // Swaps row pairs working inward. With an odd side the middle row is skipped: side 5 swaps row 0
  // with 4 and row 1 with 3.
  for (int32_t top = 0, bottom = bitmap.side - 1; top < bottom; ++top, --bottom) {
    float* a = bitmap.pixel(0, top);
    float* b = bitmap.pixel(0, bottom);
    std::memcpy(scratch.data(), a, row * sizeof(float));
    std::memcpy(a, b, row * sizeof(float));
    std::memcpy(b, scratch.data(), row * sizeof(float));
  }
}

}  // namespace

void executeGL2Bitmap(ExecutionContext& c) {
  // Runs only with exactly one input, and only when that input is a texture. Anything else leaves
  // the bitmap untouched without a log line.
  if (c.inputCount != 1 || textureInputCount(c) != 1) return;
  ensureGLReady();
  const KTexture& input = inputTexture(c, 0);
  if (!input.hasImage || input.glName() == 0 || input.width <= 0 || input.height <= 0) {
    log("GL2Bitmap: the input texture has no image; the bitmap is left as it was\n");
    return;
  }
  KTexture flat;
  shareFlat(flat, input);
  flat.wrapS = flat.wrapT = 0;
  gpuState().queryLimits();
  // A reported maximum of 0 or less falls back to 8192, and any larger maximum is capped at 8192.
  // For example, a reported 4096 limits the side to 4096, and 16384 limits it to 8192.
  const int64_t limit = std::min<int64_t>(gpuState().maxTextureSize > 0 ? gpuState().maxTextureSize
                                                                        : 8192,
                                          8192);
  const auto side = static_cast<int32_t>(std::min(fitSide(input.width, input.height), limit));
  Bitmap& out = outputBitmap(c);
  // The bitmap is allocated at side by side before drawing. If the render target then fails, the
  // bitmap is cleared.
  if (!out.allocate(side) || !out.pixels) return;
  KTexture target;
  if (!target.beginRender(side, side, false, true, 0, false, true)) {
    out.clear();
    return;
  }
  // A non-square texture is letter-boxed: the bands read as transparent black.
  clearTarget();
  drawWithMaterial(flat, 0);
  // The caller's pixel-store state is saved. Float RGBA rows are always a multiple of 4 bytes, so
  // alignment 4 adds no padding, and row length 0 makes each row exactly side pixels.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Reads before endRender, while the drawn target is still the one being rendered to.
  glReadPixels(0, 0, side, side, GL_RGBA, GL_FLOAT, out.pixels);
  glPopClientAttrib();
  target.endRender();
  flipRows(out);
}

void executeResize(ExecutionContext& c) {
  if (textureInputCount(c) < 1) return;
  ensureGLReady();
  const KTexture& input = inputTexture(c, 0);
  // A cube map, or an input with no image, leaves the output as it was.
  if (!input.hasImage || input.target == GL_TEXTURE_CUBE_MAP) return;
  const int32_t resolution = c.intAt(slots::Resize::kResolution);
  // Only a value of exactly 1 turns filtering on; 0, 2 or any other value reads nearest.
  const bool filtering = c.intAt(slots::Resize::kFiltering) == 1;
  KTexture flat;
  shareFlat(flat, input);
  flat.wrapS = flat.wrapT = 0;
  flat.filtering = filtering;
  KTexture& out = outputTexture(c);
  // Resolution 0 to 2 divides each side by 2 << resolution, giving 2, 4 or 8, through a plain
  // material draw. For example, 512x256 at resolution 1 becomes 128x64. Odd sides round down.
  if (resolution >= 0 && resolution <= 2) {
    const int32_t divisor = 2 << resolution;
    if (!out.beginRender(input.width / divisor, input.height / divisor, false, filtering, 0, false,
                         true))
      return;
    clearTarget();
    drawWithMaterial(flat, 0);
    out.endRender();
  } else if (resolution == 3 || resolution == 4) {
    const int32_t divisor = resolution == 3 ? 2 : 4;
    if (!out.beginRender(input.width / divisor, input.height / divisor, false, filtering, 0, false,
                         true))
      return;
    // The filtered pass reads the source linearly whatever Filtering says.
    flat.filtering = true;
    PassShader(kProgramResize).texture(0, &flat).draw(flat);
    out.endRender();
  }
}

}  // namespace quib
