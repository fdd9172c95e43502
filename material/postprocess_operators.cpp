// The post-processing filters: each redraws its input texture into its own
// through one pass program; PP Blur runs a shrinking chain of passes.
#include <cmath>

#include "engine/log.h"
#include "gpu/shared_targets.h"
#include "material/postprocess.h"
#include "material/postprocess_chain.h"
#include "material/texture_pass.h"

namespace quib {
namespace {

// The first input texture when it holds a 2D image; a cube map cannot be
// drawn flat.
const KTexture* flatInput(ExecutionContext& c, const char* what) {
  if (textureInputCount(c) < 1) return nullptr;
  const KTexture& input = inputTexture(c, 0);
  if (!input.hasImage || input.glName() == 0) return nullptr;
  if (input.target != GL_TEXTURE_2D) {
    log("%s: the input is a cube map; only 2D textures are post-processed\n", what);
    return nullptr;
  }
  return &input;
}

// param = the first three parameter cells, param2 = the next three. The
// output has the input's size, so every pixel centre falls on a texel
// centre: programs that read there (texels) read with nearest filtering,
// which gives the same values as linear for less work.
void singlePass(ExecutionContext& c, PostProcessProgram program, int ownCount, const char* what,
                bool texels, KTexture* second = nullptr) {
  ensureGLReady();
  const KTexture* input = flatInput(c, what);
  if (!input) return;
  KTexture flat;
  shareFlat(flat, *input);
  if (texels) flat.filtering = false;
  KTexture& out = outputTexture(c);
  if (!out.beginRender(input->width, input->height, false, true, 0, false, true)) return;
  auto cell = [&](int slot) { return cellAt(c, slot, ownCount); };
  PassShader(program)
      .param(cell(0), cell(1), cell(2))
      .param2(cell(3), cell(4), cell(5))
      .texture(0, &flat)
      .texture(1, second)
      .draw(flat);
  out.endRender();
  out.copySettingsFrom(*input);
}

}  // namespace

void executePPBRCR(ExecutionContext& c) {
  singlePass(c, kProgramBrcr, slots::PPBRCR::kCount, "PP BRCR", true,
             &sharedTarget(SharedTarget::kGrain));
}
void executePPHSI(ExecutionContext& c) {
  singlePass(c, kProgramHsi, slots::PPHSI::kCount, "PP HSI", true);
}
// At a step of one pixel the taps of the kernel fall on texels: nine single
// reads cost less than four filtered ones.
void executePPSharpen(ExecutionContext& c) {
  const bool onePixel = cellAt(c, slots::PPSharpen::kSharpness, slots::PPSharpen::kCount) == 1;
  singlePass(c, onePixel ? kProgramSharpenTexels : kProgramSharpen, slots::PPSharpen::kCount,
             "PP Sharpen", onePixel);
}
void executePPEdgeDetect(ExecutionContext& c) {
  const bool onePixel =
      cellAt(c, slots::PPEdgeDetect::kWidth, slots::PPEdgeDetect::kCount) == 1;
  singlePass(c, onePixel ? kProgramEdgeDetectTexels : kProgramEdgeDetect,
             slots::PPEdgeDetect::kCount, "PP EdgeDetect", onePixel);
}
void executePPPosterize(ExecutionContext& c) {
  singlePass(c, kProgramPosterize, slots::PPPosterize::kCount, "PP Posterize", true);
}

void executePPDisplace(ExecutionContext& c) {
  namespace s = slots::PPDisplace;
  ensureGLReady();
  const KTexture* input = flatInput(c, "PP Displace");
  if (!input) return;
  KTexture flat, map;
  shareFlat(flat, *input);
  // One input serves as its own displacement map.
  const KTexture& mapSource = textureInputCount(c) >= 2 ? inputTexture(c, 1) : *input;
  shareFlat(map, mapSource);
  KTexture& out = outputTexture(c);
  if (!out.beginRender(input->width, input->height, false, true, 0, false, true)) return;
  auto cell = [&](int slot) { return cellAt(c, slot, s::kCount); };
  PassShader pass(kProgramDisplace);
  pass.param(cell(s::kShiftX), cell(s::kShiftY), cell(s::kMix))
      .param2(cell(s::kOffsetX) * 0.05f - 0.5f, cell(s::kOffsetY) * 0.05f - 0.5f, cell(5))
      .texture(0, &flat)
      .texture(1, &map);
  // A map of the output's size is read at its texel centres, where an
  // unfiltered read gives what a filtered one does, for less work.
  if (mapSource.width == input->width && mapSource.height == input->height) pass.nearest(1);
  pass.draw(flat);
  out.endRender();
  out.copySettingsFrom(*input);
}

void executePPBlur(ExecutionContext& c) {
  namespace s = slots::PPBlur;
  ensureGLReady();
  const KTexture* input = flatInput(c, "PP Blur");
  if (!input) return;
  KTexture flat;
  shareFlat(flat, *input);
  flat.wrapS = flat.wrapT = 4;
  flat.filtering = true;
  KTexture& out = outputTexture(c);
  out.wrapS = out.wrapT = 4;
  out.filtering = true;
  out.blend = 0;
  out.mappingChannel = 1;

  const BlurChain chain = blurChain(c.floatAt(s::kBluriness), input->width, input->height);
  const float n = static_cast<float>(chain.steps.size());
  const float threshold = c.floatAt(s::kTreshhold);
  const float brightnessStep = c.floatAt(s::kBrightness) / n;
  const float contrastStep = (c.floatAt(s::kContrast) - 1.0f) / n + 1.0f;
  KTexture& pingPong = sharedTarget(SharedTarget::kBlurPingPong);
  const KTexture* source = &flat;
  int32_t previousW = input->width, previousH = input->height;
  for (size_t i = 0; i < chain.steps.size(); ++i) {
    const int32_t w = chain.steps[i].width, h = chain.steps[i].height;
    if (!out.beginRender(w, h, false, true, 0, true, false)) return;
    PassShader(kProgramBlur)
        .param(chain.amount, 0, 1, i == 0 ? threshold : 0.0f)
        .param2(0, static_cast<float>(previousW), static_cast<float>(previousH))
        .texture(0, const_cast<KTexture*>(source))
        .draw(*source);
    out.endRender();
    if (!pingPong.beginRender(w, h, false, true, 0, true, false)) return;
    PassShader(kProgramBlur)
        .param(chain.amount, brightnessStep, contrastStep, 0)
        .param2(1, static_cast<float>(w), static_cast<float>(h))
        .texture(0, &out)
        .draw(out);
    pingPong.endRender();
    source = &pingPong;
    previousW = w;
    previousH = h;
  }

  if (!out.beginRender(input->width, input->height, false, true, 0, false, true)) return;
  drawWithMaterial(pingPong, 0);
  if (c.intAt(s::kMode) != 0) {
    // The sharp image added over the blurred one: a glow.
    KTexture sharp;
    shareFlat(sharp, *input);
    sharp.atlasX = sharp.atlasY = 1;
    sharp.matrix = Mat34{};
    sharp.isVideo = false;
    drawWithMaterial(sharp, 1);
  }
  out.endRender();
  out.copySettingsFrom(*input);
}

}  // namespace quib
