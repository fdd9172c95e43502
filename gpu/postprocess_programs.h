// The fixed programs of the render passes: post-processing, depth of field
// and filtered shrinking. They sit in the fixed-program table from
// kPostProcessBase on, after the entries documents address through the
// "Shader" operator.
#pragma once

namespace quib {

inline constexpr int kPostProcessBase = 32;

// Offsets from kPostProcessBase.
enum PostProcessProgram : int {
  kProgramBrcr = 0,
  kProgramBlur = 1,
  kProgramHsi = 2,
  kProgramSharpen = 3,
  kProgramEdgeDetect = 4,
  kProgramPosterize = 5,
  kProgramDisplace = 6,
  kProgramPerlin = 7,
  kProgramDofDepth = 8,
  kProgramDofDownsample = 9,
  kProgramDofComposite = 10,
  kProgramResize = 11,
  kProgramSharpenTexels = 12,     // PP Sharpen at Sharpness 1, nearest filtering
  kProgramEdgeDetectTexels = 13,  // PP EdgeDetect at Width 1, nearest filtering
  kPostProcessProgramCount = 14,
};

inline int postProcessSlot(PostProcessProgram program) { return kPostProcessBase + program; }

// Compiles every pass program not yet in the table and installs it (once
// per program: a source that fails is logged and not tried again). Sources
// come from "shaders/<name>" beside the working directory when present,
// else from the copies built into the player. Needs a current context.
void installPostProcessPrograms();

// The file names of a program's two sources, e.g. "pp_blur.vert".
const char* postProcessVertexFile(PostProcessProgram program);
const char* postProcessFragmentFile(PostProcessProgram program);

}  // namespace quib
