/*
 * Pairs each slot constant declared for the texture operators with the catalog class name and
 * parameter name it is looked up under, in one constant table that gpuSlotNames hands out.
 */
#include "gpu/slots.h"

namespace quib {
namespace {

using namespace slots;

// A parameter that spans several slots is named once, at its first slot: GL SetTransform's
// Position, Rotation and Scale start 3 apart at 0, 3 and 6, and GL CubeMap's Position at 5 runs up
// to Color at 8. A name such as MipMap, shared by several classes, is told apart only by its class
// string, which must match the catalog exactly, spaces included.
constexpr NamedSlot kSlots[] = {
    {"GL CubeMap", "MipMap", GLCubeMap::kMipMap},
    {"GL CubeMap", "Blend", GLCubeMap::kBlend},
    {"GL CubeMap", "Anisotropy", GLCubeMap::kAnisotropy},
    {"GL CubeMap", "Filtering", GLCubeMap::kFiltering},
    {"GL CubeMap", "Size", GLCubeMap::kSize},
    {"GL CubeMap", "Position", GLCubeMap::kPosition},
    {"GL CubeMap", "Color", GLCubeMap::kColor},
    {"GL SetTransform", "Position", GLSetTransform::kPosition},
    {"GL SetTransform", "Rotation", GLSetTransform::kRotation},
    {"GL SetTransform", "Scale", GLSetTransform::kScale},
    {"GL SetTransform", "UVAtlasSizeX", GLSetTransform::kUVAtlasSizeX},
    {"GL SetTransform", "UVAtlasSizeY", GLSetTransform::kUVAtlasSizeY},
    {"GL SetTransform", "UVIndex", GLSetTransform::kUVIndex},
    {"GL Texture", "MipMap", GLTexture::kMipMap},
    {"GL Texture", "Blend", GLTexture::kBlend},
    {"GL Texture", "MappingChannel", GLTexture::kMappingChannel},
    {"GL Texture", "WrapS", GLTexture::kWrapS},
    {"GL Texture", "WrapT", GLTexture::kWrapT},
    {"GL Texture", "Anisotropy", GLTexture::kAnisotropy},
    {"GL Texture", "Filtering", GLTexture::kFiltering},
    {"GL Texture", "EyeSpace", GLTexture::kEyeSpace},
    {"GL Texture", "HDR", GLTexture::kHDR},
    {"GL Texture", "BorderColor", GLTexture::kBorderColor},
    {"GL Texture", "BlendColor", GLTexture::kBlendColor},
    {"GL Texture PNG", "MipMap", GLTexturePNG::kMipMap},
    {"GL Texture PNG", "File", GLTexturePNG::kFile},
    {"GL Texture PNG", "Blend", GLTexturePNG::kBlend},
    {"GL Texture PNG", "MappingChannel", GLTexturePNG::kMappingChannel},
    {"GL Texture PNG", "WrapS", GLTexturePNG::kWrapS},
    {"GL Texture PNG", "WrapT", GLTexturePNG::kWrapT},
    {"GL Texture PNG", "Anisotropy", GLTexturePNG::kAnisotropy},
    {"GL Texture PNG", "Filtering", GLTexturePNG::kFiltering},
    {"GL Texture PNG", "EyeSpace", GLTexturePNG::kEyeSpace},
    {"GL Texture PNG", "BorderColor", GLTexturePNG::kBorderColor},
    {"GL Texture PNG", "BlendColor", GLTexturePNG::kBlendColor},
    {"Load AVI", "Time", LoadAVI::kTime},
    {"Load AVI", "File", LoadAVI::kFile},
};

}  // namespace

// kSlots has static storage, so the table outlives every caller.
SlotNames gpuSlotNames() { return kSlots; }

}  // namespace quib
