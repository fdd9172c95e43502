// The parameter slots the texture operators read, under the catalog's names.
#pragma once
#include "engine/named_slot.h"

namespace quib {
namespace slots {

namespace GLCubeMap {
inline constexpr int kMipMap = 0, kBlend = 1, kAnisotropy = 2, kFiltering = 3, kSize = 4,
                     kPosition = 5, kColor = 8;
}
namespace GLSetTransform {
inline constexpr int kPosition = 0, kRotation = 3, kScale = 6, kUVAtlasSizeX = 9,
                     kUVAtlasSizeY = 10, kUVIndex = 11;
}
namespace GLTexture {
inline constexpr int kMipMap = 0, kBlend = 1, kMappingChannel = 2, kWrapS = 3, kWrapT = 4,
                     kAnisotropy = 5, kFiltering = 6, kEyeSpace = 7, kHDR = 8, kBorderColor = 9,
                     kBlendColor = 10;
}
namespace GLTexturePNG {
inline constexpr int kMipMap = 0, kFile = 1, kBlend = 2, kMappingChannel = 3, kWrapS = 4,
                     kWrapT = 5, kAnisotropy = 6, kFiltering = 7, kEyeSpace = 8, kBorderColor = 9,
                     kBlendColor = 10;
}
namespace LoadAVI {
inline constexpr int kTime = 0, kFile = 1;
}

}  // namespace slots

// Every name above with its catalog class and parameter.
SlotNames gpuSlotNames();

}  // namespace quib
