/*
 * Registers the bitmap filters, distortions, the Mixer and the loaders by handing the
 * name-to-function table below to bindOperators, under the label used in its log lines.
 */
#include "bitmap/filters_register.h"

#include "bitmap/distort.h"
#include "bitmap/filters.h"
#include "bitmap/loaders.h"
#include "bitmap/mixer.h"
#include "engine/log.h"

namespace quib {

namespace {

// Each name must match the catalog's class name exactly, since it is the key that ties a catalog
// class to its execute function.
constexpr OperatorBinding kBindings[] = {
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

// The result is whatever bindOperators reports for the table as a whole.
bool registerBitmapFilterOperators(OperatorRegistry& registry) {
  return bindOperators(registry, kBindings, "Bitmap filter");
}

}  // namespace quib
