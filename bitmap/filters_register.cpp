#include "bitmap/filters_register.h"

#include "bitmap/distort.h"
#include "bitmap/filters.h"
#include "bitmap/loaders.h"
#include "bitmap/mixer.h"
#include "engine/log.h"

namespace quib {

namespace {

struct Binding {
  const char* name;
  ExecuteFn execute;
};

constexpr Binding kBindings[] = {
    {"Blur", executeBlur},
    {"Brightness / Contrast", executeBrightnessContrast},
    {"Dithering", executeDithering},
    {"Bump", executeBump},
    {"Clamp", executeClamp},
    {"Colorize", executeColorize},
    {"Color Var", executeColorVar},
    {"Diffusion", executeDiffusion},
    {"Displacement", executeDisplacement},
    {"Hue / Saturation", executeHueSaturation},
    {"Load JPEG", executeLoadJPEG},
    {"Load PNG", executeLoadPNG},
    {"NullJPG", executeNullJPG},
    {"Mixer", executeMixer},
    {"Posterize", executePosterize},
    {"Resize/Place", executeResizePlace},
    {"Solarize", executeSolarize},
    {"Sphere Distort", executeSphereDistort},
    {"Tone Map", executeToneMap},
    {"To Normal Map", executeToNormalMap},
    {"Twirl", executeTwirl},
    {"Zoom / Rotate", executeZoomRotate},
};

}  // namespace

bool registerBitmapFilterOperators(OperatorRegistry& registry) {
  bool all = true;
  for (const Binding& b : kBindings) {
    if (!registry.bind(b.name, b.execute)) {
      log("Bitmap filters: the catalog has no class \"%s\"", b.name);
      all = false;
    }
  }
  return all;
}

}  // namespace quib
