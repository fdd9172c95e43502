// Cellular: Worley-type feature-point noise over a point set repeated in the
// eight tiles around the image, so that the result tiles.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "bitmap/generator_common.h"
#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/log.h"
#include "engine/work_pool.h"

namespace quib {

namespace {

// Far above anything authored (up to 255); keeps the point set and the
// per-pixel search bounded.
constexpr int64_t kMostCells = 4096;

struct FeaturePoints {
  // Bucket b holds points begin[b] ... begin[b + 1] - 1, in insertion order.
  std::vector<int32_t> begin;
  std::vector<int32_t> x, y;
  std::vector<float> weight;
};

struct CellGrid {
  int32_t side = 0;
  int32_t buckets = 0;  // per axis: three tiles of g cells
  int32_t cellSize = 1;

  int32_t bucketOf(int64_t v) const {
    return static_cast<int32_t>(std::clamp<int64_t>((v + side) / cellSize, 0, buckets - 1));
  }
};

struct Feature {
  int32_t x, y;
  float weight;
  int32_t bucket;
};

// Every tile gets the same points, drawn afresh from the seed; the centre
// tile comes last.
FeaturePoints scatterPoints(const CellGrid& grid, uint32_t seed, int64_t cells, float variation) {
  const int32_t n = grid.side;
  const int32_t tiles[9][2] = {{-n, -n}, {0, -n}, {n, -n}, {-n, 0}, {n, 0},
                               {-n, n},  {0, n},  {n, n},  {0, 0}};
  std::vector<Feature> all;
  all.reserve(static_cast<size_t>(cells) * 9);
  for (const auto& tile : tiles) {
    RandomGenerator random(seed);
    for (int64_t i = 0; i < cells; ++i) {
      Feature f;
      f.x = static_cast<int32_t>(random.nextFloat() * static_cast<float>(n) + static_cast<float>(tile[0]));
      f.y = static_cast<int32_t>(random.nextFloat() * static_cast<float>(n) + static_cast<float>(tile[1]));
      f.weight = random.nextFloat() * variation * 0.05f;
      f.bucket = grid.bucketOf(f.y) * grid.buckets + grid.bucketOf(f.x);
      all.push_back(f);
    }
  }
  // Buckets grow as needed: however many points share a cell, all are kept.
  FeaturePoints points;
  const size_t bucketCount = static_cast<size_t>(grid.buckets) * grid.buckets;
  points.begin.assign(bucketCount + 1, 0);
  for (const Feature& f : all) ++points.begin[f.bucket + 1];
  for (size_t b = 0; b < bucketCount; ++b) points.begin[b + 1] += points.begin[b];
  std::vector<int32_t> fill(points.begin.begin(), points.begin.end() - 1);
  points.x.resize(all.size());
  points.y.resize(all.size());
  points.weight.resize(all.size());
  for (const Feature& f : all) {
    const int32_t at = fill[f.bucket]++;
    points.x[at] = f.x;
    points.y[at] = f.y;
    points.weight[at] = f.weight;
  }
  return points;
}

enum class Metric { kSquares, kSum, kProduct, kCubes };

Metric metricOf(int32_t func) {
  switch (func) {
    case 1: return Metric::kSum;
    case 2: return Metric::kProduct;
    case 3: return Metric::kCubes;  // beyond 32 bits above 512 pixels
    default: return Metric::kSquares;
  }
}

// The distance is combine(axisTerm(K), axisTerm(L)); K and L are whole
// pixels, 64 bits hold every term.
template <Metric kMetric>
int64_t axisTerm(int64_t d) {
  if constexpr (kMetric == Metric::kSquares) return d * d;
  if constexpr (kMetric == Metric::kCubes) return d * d * d;
  return d;
}

template <Metric kMetric>
int64_t combine(int64_t xTerm, int64_t yTerm) {
  if constexpr (kMetric == Metric::kProduct) return xTerm * yTerm;
  return xTerm + yTerm;
}

// The three nearest distances and their points' weights. The weights are
// carried over from the previous pixel when no point beats a distance, as
// stored documents expect.
struct Nearest {
  float d[3];
  float w[3];

  void offer(float dist, float weight) {
    if (!(dist < d[2])) return;  // d[0] <= d[1] <= d[2]: the usual case first
    if (dist < d[0]) {
      d[2] = d[1], w[2] = w[1];
      d[1] = d[0], w[1] = w[0];
      d[0] = dist, w[0] = weight;
    } else if (dist < d[1]) {
      d[2] = d[1], w[2] = w[1];
      d[1] = dist, w[1] = weight;
    } else {
      d[2] = dist, w[2] = weight;
    }
  }
};

struct Shading {
  int32_t func;
  float basis[3];
  float ampFactor;
};

float shade(const Nearest& near, const Shading& s) {
  float f[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = near.d[i] * s.basis[i] * 0.001f;
    f[i] = f[i] + near.w[i] * f[i];
  }
  const float value = (f[2] + f[1] + f[0]) * s.ampFactor;
  return value < 0.0f ? 0.0f : value;
}

// The points of the nine buckets around one bucket, in visiting order and,
// within a bucket, in insertion order; with each point's row term.
struct Candidates {
  std::vector<int32_t> x, y;
  std::vector<float> weight;
  std::vector<int64_t> rowTerm;

  void gather(const CellGrid& grid, const FeaturePoints& points, int32_t bx, int32_t by) {
    static constexpr int kVisit[9][2] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                         {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    x.clear(), y.clear(), weight.clear();
    for (const auto& v : kVisit) {
      const int32_t cx = bx + v[0], cy = by + v[1];
      if (cx < 0 || cy < 0 || cx >= grid.buckets || cy >= grid.buckets) continue;
      const int32_t b = cy * grid.buckets + cx;
      for (int32_t i = points.begin[b]; i < points.begin[b + 1]; ++i) {
        x.push_back(points.x[i]);
        y.push_back(points.y[i]);
        weight.push_back(points.weight[i]);
      }
    }
    rowTerm.resize(x.size());
  }
};

// Shades pixels in row-major order. The remembered weights pass from each
// pixel to the next, so a band of rows starts from the weights the pixel
// before it leaves behind.
template <Metric kMetric>
class CellShader {
 public:
  CellShader(Bitmap& out, const CellGrid& grid, const FeaturePoints& points, const Shading& s)
      : out_(out), grid_(grid), points_(points), s_(s) {}

  // Pixels first ... last - 1 (row-major indices), carrying near along;
  // written only when write is set.
  void run(int64_t first, int64_t last, Nearest& near, bool write) {
    const int64_t side = out_.side;
    while (first < last) {
      const int32_t py = static_cast<int32_t>(first / side);
      int32_t px = static_cast<int32_t>(first % side);
      const int32_t rowEnd = static_cast<int32_t>(std::min<int64_t>(side, last - py * side));
      const int32_t by = grid_.bucketOf(py);
      while (px < rowEnd) {
        // One run of pixels that share their bucket, hence their candidates.
        const int32_t bx = grid_.bucketOf(px);
        int32_t end = px + 1;
        while (end < rowEnd && grid_.bucketOf(end) == bx) ++end;
        prepare(bx, by, py);
        for (; px < end; ++px) {
          offerAll(px, near);
          if (write) writeGrey(out_.pixel(px, py), shade(near, s_));
        }
      }
      first = static_cast<int64_t>(py) * side + rowEnd;
    }
  }

  // True when pixel q takes all three of its nearest from its own
  // candidates, so that what it leaves behind does not depend on the pixels
  // before it; near then holds that.
  bool settles(int64_t q, Nearest& near) {
    const int32_t py = static_cast<int32_t>(q / out_.side);
    const int32_t px = static_cast<int32_t>(q % out_.side);
    prepare(grid_.bucketOf(px), grid_.bucketOf(py), py);
    const float unknown = std::numeric_limits<float>::quiet_NaN();
    near.w[0] = near.w[1] = near.w[2] = unknown;
    offerAll(px, near);
    return !std::isnan(near.w[0]) && !std::isnan(near.w[1]) && !std::isnan(near.w[2]);
  }

 private:
  void prepare(int32_t bx, int32_t by, int32_t py) {
    c_.gather(grid_, points_, bx, by);
    for (size_t i = 0; i < c_.x.size(); ++i)
      c_.rowTerm[i] = axisTerm<kMetric>(std::abs(int64_t{py} - c_.y[i]));
  }

  void offerAll(int32_t px, Nearest& near) const {
    near.d[0] = near.d[1] = near.d[2] = 10000000.0f;
    for (size_t i = 0; i < c_.x.size(); ++i) {
      const int64_t xTerm = axisTerm<kMetric>(std::abs(int64_t{px} - c_.x[i]));
      near.offer(static_cast<float>(combine<kMetric>(xTerm, c_.rowTerm[i])), c_.weight[i]);
    }
  }

  Bitmap& out_;
  const CellGrid& grid_;
  const FeaturePoints& points_;
  const Shading& s_;
  Candidates c_;
};

template <Metric kMetric>
void shadePixels(Bitmap& out, const CellGrid& grid, const FeaturePoints& points, const Shading& s) {
  Nearest initial{};
  // The remembered points start at entry 0 of the bucket table: the first
  // point of bucket 0, or a cleared entry.
  const float firstWeight = points.begin[1] == 0 ? 0.0f : points.weight[0];
  for (float& w : initial.w) w = firstWeight;
  const int64_t side = out.side;
  forRowBands(side, side, [&](int64_t begin, int64_t end) {
    CellShader<kMetric> shader(out, grid, points, s);
    Nearest near = initial;
    const int64_t first = begin * side;
    if (first > 0) {
      // Back to the last pixel that settles, then forward to the band.
      int64_t q = first - 1;
      Nearest settled{};
      while (q >= 0 && !shader.settles(q, settled)) --q;
      if (q >= 0) near = settled;
      shader.run(q + 1, first, near, false);
    }
    shader.run(first, end * side, near, true);
  });
}

void shadeAll(Bitmap& out, const CellGrid& grid, const FeaturePoints& points, const Shading& s) {
  switch (metricOf(s.func)) {
    case Metric::kSquares: shadePixels<Metric::kSquares>(out, grid, points, s); break;
    case Metric::kSum: shadePixels<Metric::kSum>(out, grid, points, s); break;
    case Metric::kProduct: shadePixels<Metric::kProduct>(out, grid, points, s); break;
    case Metric::kCubes: shadePixels<Metric::kCubes>(out, grid, points, s); break;
  }
}

int64_t correctedAmp(int32_t amp, int32_t func, int32_t octave) {
  int64_t a = amp;
  switch (func) {
    case 0: a += 137 * octave; break;
    case 1: a += 66 * octave + 400; break;
    case 2: a += 138 * octave + 300; break;
    case 3: a += 205 * octave - 400; break;
    default: break;
  }
  return std::clamp<int64_t>(a, 0, 10000);
}

}  // namespace

void executeCellular(ExecutionContext& c) {
  log("Cellular");
  using namespace slots::Cellular;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  const int32_t func = c.intAt(kFunc);
  const int64_t amp = correctedAmp(c.intAt(kAmp), func, octaveOffset(out->side));
  Shading s{func,
            {c.floatAt(kBasis), c.floatAt(kBasis + 1), c.floatAt(kBasis + 2)},
            std::exp(static_cast<float>(amp) * 0.01f) * 0.001f};

  int64_t cells = c.intAt(kCells);
  if (cells < 1 || cells > kMostCells) {
    log("Cellular: Cells %lld clamped to 1 ... %lld", static_cast<long long>(cells),
        static_cast<long long>(kMostCells));
    cells = std::clamp<int64_t>(cells, 1, kMostCells);
  }
  int32_t g = static_cast<int32_t>(std::log(static_cast<double>(cells)));
  if (func == 2 || g < 1) g = 1;
  CellGrid grid;
  grid.side = out->side;
  grid.buckets = 3 * g;
  grid.cellSize = std::max(1, out->side / g);
  const FeaturePoints points =
      scatterPoints(grid, c.uintAt(kSeed), cells, static_cast<float>(c.uintAt(kVar)));
  shadeAll(*out, grid, points, s);
}

}  // namespace quib
