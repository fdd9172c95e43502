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

// Far above anything authored (up to 255). Bounds the memory of the point
// set (nine copies of every point, some 40 bytes each with its index: about
// 90 MB here); the search stays local at any count.
constexpr int64_t kMostCells = 262144;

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

// Distances at or beyond this are never kept (the starting distance).
constexpr int64_t kFar = 10000000;

// The three smallest of a stream of values.
struct SmallestThree {
  int64_t v[3] = {INT64_MAX, INT64_MAX, INT64_MAX};

  void add(int64_t d) {
    if (d >= v[2]) return;
    if (d < v[0]) {
      v[2] = v[1], v[1] = v[0], v[0] = d;
    } else if (d < v[1]) {
      v[2] = v[1], v[1] = d;
    } else {
      v[2] = d;
    }
  }
};

// Where the points lie, to find the few that can be among a pixel's three
// nearest without scanning its nine buckets. A pixel's scan sees the points
// of the 3 x 3 buckets around its own and keeps the three smallest
// (distance, visiting rank): the index finds exactly those.
class PointIndex {
 public:
  PointIndex(const CellGrid& grid, const FeaturePoints& points, bool lines)
      : grid_(grid), points_(points), origin_(-grid.side) {
    const int64_t count = static_cast<int64_t>(points.x.size());
    bucketX_.resize(count);
    bucketY_.resize(count);
    for (int64_t i = 0; i < count; ++i) {
      bucketX_[i] = grid.bucketOf(points.x[i]);
      bucketY_[i] = grid.bucketOf(points.y[i]);
    }
    // Points span -N ... 2N; about two of them to a square.
    const int64_t span = 3 * int64_t{grid.side} + 1;
    const double perSide = std::sqrt(std::max(1.0, static_cast<double>(count) / 2.0));
    square_ = static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(span) / perSide)));
    squares_ = static_cast<int32_t>((span + square_ - 1) / square_);
    const size_t squareCount = static_cast<size_t>(squares_) * squares_;
    squareBegin_.assign(squareCount + 1, 0);
    for (int64_t i = 0; i < count; ++i) ++squareBegin_[squareOf(i) + 1];
    for (size_t s = 0; s < squareCount; ++s) squareBegin_[s + 1] += squareBegin_[s];
    squarePoint_.resize(count);
    std::vector<int32_t> fill(squareBegin_.begin(), squareBegin_.end() - 1);
    for (int64_t i = 0; i < count; ++i) squarePoint_[fill[squareOf(i)]++] = static_cast<int32_t>(i);
    if (lines) buildLines();
  }

  int32_t square() const { return square_; }
  int32_t squareOfCoordinate(int64_t v) const {
    return static_cast<int32_t>(std::clamp<int64_t>((v - origin_) / square_, 0, squares_ - 1));
  }

  // Rank of point i in the scan of a pixel in bucket (bx, by): buckets in
  // visiting order, each in insertion order (the point store's order).
  int64_t rank(int32_t i, int32_t bx, int32_t by) const {
    static constexpr int kVisitPosition[3][3] = {{8, 4, 7}, {2, 0, 1}, {6, 3, 5}};
    return kVisitPosition[bucketY_[i] - by + 1][bucketX_[i] - bx + 1] * int64_t{count()} + i;
  }
  bool inBlock(int32_t i, int32_t bx, int32_t by) const {
    return std::abs(bucketX_[i] - bx) <= 1 && std::abs(bucketY_[i] - by) <= 1;
  }
  int32_t count() const { return static_cast<int32_t>(points_.x.size()); }

  // The squares that can hold points of the buckets b - 1 ... b + 1 along
  // one axis; the outer buckets hold everything beyond them.
  void blockSquares(int32_t b, int32_t& first, int32_t& last) const {
    const int64_t n = grid_.side, size = grid_.cellSize;
    const int64_t low = b - 1 <= 0 ? -n : (b - 1) * size - n;
    const int64_t high = b + 1 >= grid_.buckets - 1 ? 2 * n : (b + 2) * size - n - 1;
    first = squareOfCoordinate(low);
    last = squareOfCoordinate(high);
  }
  int64_t squareStart(int32_t s) const { return origin_ + int64_t{s} * square_; }
  int64_t squareEnd(int32_t s) const { return squareStart(s + 1) - 1; }
  const int32_t* squareBegin(int32_t sx, int32_t sy) const {
    return squarePoint_.data() + squareBegin_[static_cast<size_t>(sy) * squares_ + sx];
  }
  const int32_t* squareEndPtr(int32_t sx, int32_t sy) const {
    return squarePoint_.data() + squareBegin_[static_cast<size_t>(sy) * squares_ + sx + 1];
  }

  // Lines (Func 2 only, where every pixel scans all points from bucket
  // (1, 1)): the points of each column and of each row, by rank.
  struct Line {
    const int32_t* begin;
    const int32_t* end;
  };
  Line column(int64_t x) const { return line(columnBegin_, columnPoint_, x); }
  Line row(int64_t y) const { return line(rowBegin_, rowPoint_, y); }
  const std::vector<int32_t>& byRank() const { return byRank_; }
  bool hasLine(int64_t v) const { return v >= origin_ && v <= -origin_ * 2; }

 private:
  int32_t squareOf(int64_t i) const {
    return squareOfCoordinate(points_.y[i]) * squares_ + squareOfCoordinate(points_.x[i]);
  }

  Line line(const std::vector<int32_t>& begin, const std::vector<int32_t>& point, int64_t v) const {
    if (!hasLine(v)) return {nullptr, nullptr};
    const size_t at = static_cast<size_t>(v - origin_);
    return {point.data() + begin[at], point.data() + begin[at + 1]};
  }

  void buildLines() {
    byRank_.resize(count());
    for (int32_t i = 0; i < count(); ++i) byRank_[i] = i;
    std::sort(byRank_.begin(), byRank_.end(),
              [&](int32_t a, int32_t b) { return rank(a, 1, 1) < rank(b, 1, 1); });
    fillLines(points_.x, columnBegin_, columnPoint_);
    fillLines(points_.y, rowBegin_, rowPoint_);
  }

  // Points by coordinate, each line in rank order (taken from byRank_).
  void fillLines(const std::vector<int32_t>& coordinate, std::vector<int32_t>& begin,
                 std::vector<int32_t>& point) const {
    const size_t lineCount = static_cast<size_t>(3 * int64_t{grid_.side} + 1);
    begin.assign(lineCount + 1, 0);
    for (int32_t i : byRank_) ++begin[coordinate[i] - origin_ + 1];
    for (size_t l = 0; l < lineCount; ++l) begin[l + 1] += begin[l];
    point.resize(byRank_.size());
    std::vector<int32_t> fill(begin.begin(), begin.end() - 1);
    for (int32_t i : byRank_) point[fill[coordinate[i] - origin_]++] = i;
  }

  const CellGrid& grid_;
  const FeaturePoints& points_;
  int64_t origin_;
  std::vector<int32_t> bucketX_, bucketY_;
  int32_t square_ = 1, squares_ = 1;
  std::vector<int32_t> squareBegin_, squarePoint_;
  std::vector<int32_t> byRank_, columnBegin_, columnPoint_, rowBegin_, rowPoint_;
};

// The candidates of a run of pixels: every point that can be among the
// three nearest of one of them, in the order the scan visits them, with
// each point's row term.
struct Candidates {
  std::vector<int32_t> x, y;
  std::vector<float> weight;
  std::vector<int64_t> rowTerm;

  void take(const FeaturePoints& points, const std::vector<int32_t>& chosen) {
    x.clear(), y.clear(), weight.clear();
    for (int32_t i : chosen) {
      x.push_back(points.x[i]);
      y.push_back(points.y[i]);
      weight.push_back(points.weight[i]);
    }
    rowTerm.resize(x.size());
  }
};

// Finds the candidates of pixels x0 ... x1 of row py, all in bucket
// (bx, by). A point whose nearest distance to the run exceeds the third
// smallest farthest distance (or the starting distance) is beaten by three
// points at every pixel of the run, so it is left out; the kept ones, in
// visiting order, leave the nearest three exactly as the full scan does.
template <Metric kMetric>
class CandidateSearch {
 public:
  CandidateSearch(const FeaturePoints& points, const PointIndex& index) : points_(points), index_(index) {}

  const std::vector<int32_t>& find(int32_t bx, int32_t by, int32_t x0, int32_t x1, int32_t py) {
    found_.clear();
    smallest_ = SmallestThree{};
    limit_ = kFar - 1;
    scanAll_ = false;
    if constexpr (kMetric == Metric::kProduct) {
      findOnLines(x0, py);
    } else {
      findInSquares(bx, by, x0, x1, py);
    }
    return finish(bx, by);
  }

 private:
  struct Found {
    int32_t point;
    int64_t nearest;
  };

  void consider(int32_t i, int64_t nearest, int64_t farthest) {
    smallest_.add(farthest);
    limit_ = std::min(limit_, smallest_.v[2]);
    if (nearest <= limit_) found_.push_back({i, nearest});
  }

  // Rings of squares around the run's squares, outwards, until no square
  // left can hold a point within the limit.
  void findInSquares(int32_t bx, int32_t by, int32_t x0, int32_t x1, int32_t py) {
    int32_t firstX, lastX, firstY, lastY;
    index_.blockSquares(bx, firstX, lastX);
    index_.blockSquares(by, firstY, lastY);
    const int32_t sx0 = index_.squareOfCoordinate(x0), sx1 = index_.squareOfCoordinate(x1);
    const int32_t sy = index_.squareOfCoordinate(py);
    for (int32_t r = 0;; ++r) {
      if (r > 0) {
        int64_t bound = INT64_MAX;
        if (sx0 - r >= firstX) bound = std::min(bound, axisTerm<kMetric>(x0 - index_.squareEnd(sx0 - r)));
        if (sx1 + r <= lastX) bound = std::min(bound, axisTerm<kMetric>(index_.squareStart(sx1 + r) - x1));
        if (sy - r >= firstY) bound = std::min(bound, axisTerm<kMetric>(py - index_.squareEnd(sy - r)));
        if (sy + r <= lastY) bound = std::min(bound, axisTerm<kMetric>(index_.squareStart(sy + r) - py));
        if (bound > limit_) return;  // also when no side is left
      }
      const int32_t left = std::max(sx0 - r, firstX), right = std::min(sx1 + r, lastX);
      for (int32_t sy2 = std::max(sy - r, firstY); sy2 <= std::min(sy + r, lastY); ++sy2) {
        if (sy2 == sy - r || sy2 == sy + r) {
          for (int32_t s = left; s <= right; ++s) visitSquare(s, sy2, bx, by, x0, x1, py);
        } else {
          if (sx0 - r >= firstX) visitSquare(sx0 - r, sy2, bx, by, x0, x1, py);
          if (sx1 + r <= lastX) visitSquare(sx1 + r, sy2, bx, by, x0, x1, py);
        }
      }
    }
  }

  void visitSquare(int32_t sx, int32_t sy, int32_t bx, int32_t by, int32_t x0, int32_t x1, int32_t py) {
    for (const int32_t* p = index_.squareBegin(sx, sy); p != index_.squareEndPtr(sx, sy); ++p) {
      const int32_t i = *p;
      if (!index_.inBlock(i, bx, by)) continue;
      const int64_t x = points_.x[i];
      const int64_t near = x < x0 ? x0 - x : x > x1 ? x - x1 : 0;
      const int64_t far = std::max(std::abs(x - x0), std::abs(x - x1));
      const int64_t rowTerm = axisTerm<kMetric>(std::abs(int64_t{py} - points_.y[i]));
      consider(i, combine<kMetric>(axisTerm<kMetric>(near), rowTerm),
               combine<kMetric>(axisTerm<kMetric>(far), rowTerm));
    }
  }

  // Func 2 (K x L), one pixel at a time: every pixel scans all points from
  // bucket (1, 1), and a point on the pixel's column or row is at distance 0.
  void findOnLines(int64_t px, int64_t py) {
    if (threeOnLines(px, py)) return;
    // Layer s holds the points with min(K, L) = s; those beyond it are at
    // least (s + 1)^2 away. A layer search costing more than a scan of all
    // points gives way to that scan.
    const int64_t budget = index_.count();
    int64_t spent = 0;
    for (int64_t s = 0;; ++s) {
      if (s > 0 && s * s > limit_) return;
      if (!index_.hasLine(px - s) && !index_.hasLine(px + s) && !index_.hasLine(py - s) &&
          !index_.hasLine(py + s))
        return;
      for (int64_t x : {px - s, px + s}) {
        const PointIndex::Line column = index_.column(x);
        for (const int32_t* p = column.begin; p != column.end; ++p) {
          const int64_t l = std::abs(py - points_.y[*p]);
          if (l >= s) consider(*p, s * l, s * l);
        }
        spent += 1 + (column.end - column.begin);
        if (s == 0) break;
      }
      for (int64_t y : {py - s, py + s}) {
        const PointIndex::Line row = index_.row(y);
        for (const int32_t* p = row.begin; p != row.end; ++p) {
          const int64_t k = std::abs(px - points_.x[*p]);
          if (k > s) consider(*p, k * s, k * s);
        }
        spent += 1 + (row.end - row.begin);
        if (s == 0) break;
      }
      if (spent > budget) {
        scanAll_ = true;
        return;
      }
    }
  }

  // With three points or more on the pixel's column and row, the nearest
  // three are the first three of them in visiting order, all at distance 0.
  bool threeOnLines(int64_t px, int64_t py) {
    const PointIndex::Line column = index_.column(px), row = index_.row(py);
    const int32_t* c = column.begin;
    const int32_t* r = row.begin;
    int32_t first[3];
    int taken = 0;
    while (taken < 3 && (c != column.end || r != row.end)) {
      if (r == row.end || (c != column.end && index_.rank(*c, 1, 1) <= index_.rank(*r, 1, 1))) {
        if (r != row.end && *r == *c) ++r;
        first[taken++] = *c++;
      } else {
        first[taken++] = *r++;
      }
    }
    if (taken < 3) return false;
    for (int32_t i : first) found_.push_back({i, 0});
    limit_ = 0;
    return true;
  }

  const std::vector<int32_t>& finish(int32_t bx, int32_t by) {
    if (scanAll_) return index_.byRank();
    std::sort(found_.begin(), found_.end(), [&](const Found& a, const Found& b) {
      return index_.rank(a.point, bx, by) < index_.rank(b.point, bx, by);
    });
    chosen_.clear();
    for (const Found& f : found_)
      if (f.nearest <= limit_) chosen_.push_back(f.point);
    return chosen_;
  }

  const FeaturePoints& points_;
  const PointIndex& index_;
  std::vector<Found> found_;
  std::vector<int32_t> chosen_;
  SmallestThree smallest_;
  int64_t limit_ = kFar - 1;
  bool scanAll_ = false;
};

// Shades pixels in row-major order. The remembered weights pass from each
// pixel to the next, so a band of rows starts from the weights the pixel
// before it leaves behind.
template <Metric kMetric>
class CellShader {
 public:
  CellShader(Bitmap& out, const CellGrid& grid, const FeaturePoints& points, const PointIndex& index,
             const Shading& s)
      : out_(out), grid_(grid), points_(points), index_(index), search_(points, index), s_(s) {}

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
        // One run of pixels that share their bucket and their square of the
        // point index, hence their candidates.
        const int32_t bx = grid_.bucketOf(px);
        const int32_t end = runEnd(px, rowEnd, bx);
        prepare(bx, by, px, end - 1, py);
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
    prepare(grid_.bucketOf(px), grid_.bucketOf(py), px, px, py);
    const float unknown = std::numeric_limits<float>::quiet_NaN();
    near.w[0] = near.w[1] = near.w[2] = unknown;
    offerAll(px, near);
    return !std::isnan(near.w[0]) && !std::isnan(near.w[1]) && !std::isnan(near.w[2]);
  }

 private:
  int32_t runEnd(int32_t px, int32_t rowEnd, int32_t bx) const {
    if constexpr (kMetric == Metric::kProduct) return px + 1;
    const int64_t squareEnd = index_.squareEnd(index_.squareOfCoordinate(px)) + 1;
    int32_t end = static_cast<int32_t>(std::min<int64_t>(rowEnd, squareEnd));
    int32_t sameBucket = px + 1;
    while (sameBucket < end && grid_.bucketOf(sameBucket) == bx) ++sameBucket;
    return sameBucket;
  }

  void prepare(int32_t bx, int32_t by, int32_t x0, int32_t x1, int32_t py) {
    c_.take(points_, search_.find(bx, by, x0, x1, py));
    for (size_t i = 0; i < c_.x.size(); ++i)
      c_.rowTerm[i] = axisTerm<kMetric>(std::abs(int64_t{py} - c_.y[i]));
  }

  void offerAll(int32_t px, Nearest& near) const {
    near.d[0] = near.d[1] = near.d[2] = static_cast<float>(kFar);
    for (size_t i = 0; i < c_.x.size(); ++i) {
      const int64_t xTerm = axisTerm<kMetric>(std::abs(int64_t{px} - c_.x[i]));
      near.offer(static_cast<float>(combine<kMetric>(xTerm, c_.rowTerm[i])), c_.weight[i]);
    }
  }

  Bitmap& out_;
  const CellGrid& grid_;
  const FeaturePoints& points_;
  const PointIndex& index_;
  CandidateSearch<kMetric> search_;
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
  const PointIndex index(grid, points, kMetric == Metric::kProduct);
  const int64_t side = out.side;
  forRowBands(side, side, [&](int64_t begin, int64_t end) {
    CellShader<kMetric> shader(out, grid, points, index, s);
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
