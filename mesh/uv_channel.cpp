// Growing UV channels alongside the faces they belong to.
#include "mesh/kobject.h"

namespace quib {

void AppendEmptyUVFaces(UVChannel& channel, int32_t n) {
  if (n <= 0) return;
  channel.uv.resize(channel.uv.size() + static_cast<size_t>(n) * 3, Vec4{});
}

void AppendUVFaces(UVChannel& channel, const UVChannel& source, int32_t n) {
  if (channel.uv.empty() || source.uv.empty()) return;
  const std::vector<Vec4> from = source.uv;  // the source may be the channel itself
  const size_t available = from.size() / 3;
  size_t wanted = n < 0 ? available : static_cast<size_t>(n);
  channel.uv.reserve(channel.uv.size() + wanted * 3);
  while (wanted > 0) {
    const size_t take = wanted < available ? wanted : available;
    channel.uv.insert(channel.uv.end(), from.begin(), from.begin() + take * 3);
    wanted -= take;
  }
}

}  // namespace quib
