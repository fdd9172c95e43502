// The process-wide pool of worker threads that per-pixel work is split
// across: one thread per core, the calling thread included. Work is cut into
// bands of rows; each band writes only its own rows, so the result does not
// depend on how many bands there are or which thread takes which.
#pragma once
#include <cstdint>
#include <functional>

namespace quib {

// f(begin, end) for consecutive bands covering 0 ... count - 1, at most
// bandLimit() of them and none under minimum items; returns when all have
// run. Runs on the calling thread alone when the count is small, when one
// band is allowed, or when called from inside a band.
void forBands(int64_t count, int64_t minimum, const std::function<void(int64_t, int64_t)>& f);

// The most bands a call may use: the core count unless set (tests compare
// one band with several). At least 1.
int bandLimit();
void setBandLimit(int limit);

// Rows of a square bitmap: bands of at least enough rows for about 16K
// pixels, so that small bitmaps are not worth a hand-over.
inline void forRowBands(int64_t rows, int64_t side,
                        const std::function<void(int64_t, int64_t)>& f) {
  const int64_t perRow = side > 0 ? side : 1;
  forBands(rows, (16384 + perRow - 1) / perRow, f);
}

}  // namespace quib
