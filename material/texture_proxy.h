// The eight texture slots that materials and shaders share. Slot i is bound
// to texture unit i; the textures belong to the texture nodes that made
// them and are only borrowed here.
#pragma once
#include <array>
#include <cstdint>

namespace quib {

class KTexture;

constexpr int kTextureSlotCount = 8;

class KTextureProxy {
 public:
  std::array<KTexture*, kTextureSlotCount> textures{};

  KTextureProxy() = default;
  KTextureProxy(const KTextureProxy&) = default;
  KTextureProxy& operator=(const KTextureProxy&) = default;
  virtual ~KTextureProxy() = default;

  // Slots outside 0..7 are ignored.
  void setTexture(KTexture* texture, int slot);
  virtual void copyTextures(const KTextureProxy& other);

  // Binds slots 0..7 in order, unbinds 7..0; empty slots are skipped.
  void bindTextures() const;
  void unbindTextures() const;

  // The slots, in order, whose texture holds GL data; with mappedOnly only
  // those mapped through a mesh UV channel (mapping channel above 0, not a
  // cube map).
  void collectTextureSlots(int32_t indices[kTextureSlotCount], int32_t& count,
                           bool mappedOnly) const;
};

}  // namespace quib
