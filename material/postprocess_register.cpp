/*
 * Pairs each post-processing operator's catalog name with its execute function, and names each
 * operator's parameter slots. registerPostProcessOperators hands the binding table to
 * bindOperators under the family label "Post-processing". postProcessSlotNames exposes the slot
 * table so that slot names can be turned into indices.
 */
#include "engine/catalog.h"
#include "material/postprocess.h"

namespace quib {
namespace {

// Names must match the catalog's class names as written, spaces included. bindOperators receives
// the whole array, so adding an operator takes one row here plus its declaration in postprocess.h.
constexpr OperatorBinding kPostProcessOperators[] = {
    {"GL2Bitmap", executeGL2Bitmap},     {"Resize", executeResize},
    {"PP BRCR", executePPBRCR},          {"PP Blur", executePPBlur},
    {"PP HSI", executePPHSI},            {"PP Sharpen", executePPSharpen},
    {"PP EdgeDetect", executePPEdgeDetect}, {"PP Posterize", executePPPosterize},
    {"PP Displace", executePPDisplace},  {"Gen Perlin", executeGenPerlin},
};

// Each row is operator, slot name and index, with the indices taken from the slots:: constants in
// postprocess.h. GL2Bitmap has no rows because its execute function reads no parameter cell.
// Within each operator the rows follow the constants' order.
constexpr NamedSlot kPostProcessSlots[] = {
    {"Resize", "Resolution", slots::Resize::kResolution},
    {"Resize", "Filtering", slots::Resize::kFiltering},
    {"PP BRCR", "Brightness", slots::PPBRCR::kBrightness},
    {"PP BRCR", "Contrast", slots::PPBRCR::kContrast},
    {"PP BRCR", "Gamma", slots::PPBRCR::kGamma},
    {"PP BRCR", "Noise", slots::PPBRCR::kNoise},
    {"PP BRCR", "Seed", slots::PPBRCR::kSeed},
    {"PP BRCR", "NoiseUniformness", slots::PPBRCR::kNoiseUniformness},
    {"PP Blur", "Bluriness", slots::PPBlur::kBluriness},
    {"PP Blur", "Brightness", slots::PPBlur::kBrightness},
    {"PP Blur", "Contrast", slots::PPBlur::kContrast},
    {"PP Blur", "Treshhold", slots::PPBlur::kTreshhold},
    {"PP Blur", "Mode", slots::PPBlur::kMode},
    {"PP HSI", "HueScale", slots::PPHSI::kHueScale},
    {"PP HSI", "HueBias", slots::PPHSI::kHueBias},
    {"PP HSI", "SaturationScale", slots::PPHSI::kSaturationScale},
    {"PP HSI", "SaturationBias", slots::PPHSI::kSaturationBias},
    {"PP HSI", "IntensityScale", slots::PPHSI::kIntensityScale},
    {"PP HSI", "IntensityBias", slots::PPHSI::kIntensityBias},
    {"PP Sharpen", "Sharpness", slots::PPSharpen::kSharpness},
    {"PP Sharpen", "Intensity", slots::PPSharpen::kIntensity},
    {"PP EdgeDetect", "Width", slots::PPEdgeDetect::kWidth},
    {"PP EdgeDetect", "Intensity", slots::PPEdgeDetect::kIntensity},
    {"PP EdgeDetect", "Brightness", slots::PPEdgeDetect::kBrightness},
    {"PP Posterize", "Value", slots::PPPosterize::kValue},
    {"PP Displace", "ShiftX", slots::PPDisplace::kShiftX},
    {"PP Displace", "ShiftY", slots::PPDisplace::kShiftY},
    {"PP Displace", "Mix", slots::PPDisplace::kMix},
    {"PP Displace", "OffsetX", slots::PPDisplace::kOffsetX},
    {"PP Displace", "OffsetY", slots::PPDisplace::kOffsetY},
    {"Gen Perlin", "Width", slots::GenPerlin::kWidth},
    {"Gen Perlin", "Height", slots::GenPerlin::kHeight},
    {"Gen Perlin", "PosX", slots::GenPerlin::kPosX},
    {"Gen Perlin", "PosY", slots::GenPerlin::kPosY},
    {"Gen Perlin", "ScaleX", slots::GenPerlin::kScaleX},
    {"Gen Perlin", "ScaleY", slots::GenPerlin::kScaleY},
    {"Gen Perlin", "Octave", slots::GenPerlin::kOctave},
    {"Gen Perlin", "AmpScale", slots::GenPerlin::kAmpScale},
    {"Gen Perlin", "Func", slots::GenPerlin::kFunc},
};

}  // namespace

// The result is bindOperators' answer for the whole table; no operator is bound outside this call.
bool registerPostProcessOperators(OperatorRegistry& registry) {
  return bindOperators(registry, kPostProcessOperators, "Post-processing");
}

// The table is a namespace-scope constant that lives for the whole program, so the result can be
// kept past this call.
SlotNames postProcessSlotNames() { return kPostProcessSlots; }

}  // namespace quib
