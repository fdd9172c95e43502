#include "mesh/shadow_volume.h"

#include <algorithm>
#include <cmath>

#include "mesh/kobject.h"

namespace quib {

namespace {

constexpr float kTiny = 1.1754944e-37f;

// The direction a directional light's rays travel, never with a zero
// component.
Vec4 travelDirection(const Vec4& lightPosition) {
  Vec4 q{-lightPosition.x, -lightPosition.y, -lightPosition.z, 0};
  if (q.x == 0) q.x = kTiny;
  if (q.y == 0) q.y = kTiny;
  if (q.z == 0) q.z = kTiny;
  q = normalize(q);
  q.w = 0;
  return q;
}

bool sameVector(const Vec4& a, const Vec4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

float largestScale(const Mat34& m) {
  const float sx = std::sqrt(m.r0.x * m.r0.x + m.r1.x * m.r1.x + m.r2.x * m.r2.x);
  const float sy = std::sqrt(m.r0.y * m.r0.y + m.r1.y * m.r1.y + m.r2.y * m.r2.y);
  const float sz = std::sqrt(m.r0.z * m.r0.z + m.r1.z * m.r1.z + m.r2.z * m.r2.z);
  return std::max(sx, std::max(sy, sz));
}

bool isZero(const Vec4& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// A volume built to end past `built` still ends past `now` when `now` lies
// inside it; one built to infinity serves only a scene that cannot tell.
bool volumeStillFits(const WorldBox& built, const WorldBox& now) {
  if (built.empty() || now.empty()) return built.empty() == now.empty();
  return now.low.x >= built.low.x && now.low.y >= built.low.y && now.low.z >= built.low.z &&
         now.high.x <= built.high.x && now.high.y <= built.high.y && now.high.z <= built.high.z;
}

float axisOf(const Vec4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Where rays along the unit direction d from the given points leave the
// box: the exit plane (a margin past one of the box's faces) whose farthest
// point-to-plane distance along d is least, that axis, and that distance
// (0 when no finite one exists). The distance to one plane is affine in the
// point, so rays from every point of a face between the given ones reach
// the plane where the rays from its corners do.
struct PastBox {
  float length = 0;
  int axis = 0;
  float plane = 0;  // the exit plane's coordinate on that axis
};

PastBox lengthPastBox(const std::vector<Vec4>& points, const Vec4& d, const WorldBox& box) {
  if (box.empty() || points.empty()) return {};
  const Vec4 size = box.high - box.low;
  const float margin = 0.001f * length(Vec4{size.x, size.y, size.z, 0}) + 1e-3f;
  PastBox shortest{3.4e38f, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    const float step = axisOf(d, axis);
    const float exitPlane = step > 0 ? axisOf(box.high, axis) + margin : axisOf(box.low, axis) - margin;
    float longest = 0;
    for (const Vec4& p : points) longest = std::max(longest, (exitPlane - axisOf(p, axis)) / step);
    if (longest < shortest.length) shortest = {longest, axis, exitPlane};
  }
  if (!(std::isfinite(shortest.length) && shortest.length > 0 && shortest.length < 1e30f)) return {};
  return shortest;
}

Vec4 point(const Vec4& p) { return {p.x, p.y, p.z, 1}; }
Vec4 atInfinity(const Vec4& v) { return {v.x, v.y, v.z, 0}; }

// Window coordinates of a homogeneous point; false when it lies on or
// behind the eye plane, where no rectangle bounds what it spans.
bool toWindow(const ShadowView& view, const Vec4& p, float& x, float& y) {
  const float* c = view.clip;
  const float w = c[3] * p.x + c[7] * p.y + c[11] * p.z + c[15] * p.w;
  if (!(w > 1e-6f)) return false;
  const float nx = (c[0] * p.x + c[4] * p.y + c[8] * p.z + c[12] * p.w) / w;
  const float ny = (c[1] * p.x + c[5] * p.y + c[9] * p.z + c[13] * p.w) / w;
  x = static_cast<float>(view.viewport[0]) + static_cast<float>(view.viewport[2]) * (nx + 1) / 2;
  y = static_cast<float>(view.viewport[1]) + static_cast<float>(view.viewport[3]) * (ny + 1) / 2;
  return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

void ShadowVolume::clear() {
  vertices.clear();
  farCaps_.clear();
  nearCaps_.clear();
  drawCount = capsStart = nearCapsStart = end = 0;
  finite = infiniteParts_ = false;
  farAxes_ = 0;
  box_ = {};
  uploaded_ = false;
}

// Every point of the volume is a point of the box or a point at infinity
// along a direction from the light through the box: the projection of the
// volume lies within the hull of the projected corners and their
// extrusions, as long as all of them lie in front of the eye. A finite
// volume lies wholly in the box, its far end included.
bool ShadowVolume::reachOnScreen(const ShadowView& view, ShadowReach& reach) const {
  if (drawCount <= 2) return false;
  float minX = 3.4e38f, minY = 3.4e38f, maxX = -3.4e38f, maxY = -3.4e38f;
  const Vec4 direction = lightPosition.w == 0.0f ? travelDirection(lightPosition) : Vec4{};
  const Vec4 lightAt = point(lightPosition);
  const Vec4& low = box_.low;
  const Vec4& high = box_.high;
  for (int i = 0; i < 8; ++i) {
    const Vec4 corner{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z, 1};
    const Vec4 far = lightPosition.w == 0.0f ? direction : atInfinity(corner - lightAt);
    float x, y;
    for (const Vec4* p : {&corner, &far}) {
      if (p == &far && finite) continue;
      if (!toWindow(view, *p, x, y)) {
        reach.any = true;
        reach.bounded = false;
        return true;
      }
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  const auto left = static_cast<float>(view.viewport[0]), bottom = static_cast<float>(view.viewport[1]);
  const float right = left + static_cast<float>(view.viewport[2]);
  const float top = bottom + static_cast<float>(view.viewport[3]);
  if (maxX < left - 1 || minX > right + 1 || maxY < bottom - 1 || minY > top + 1) return false;
  reach.any = true;
  reach.minX = std::min(reach.minX, minX), reach.maxX = std::max(reach.maxX, maxX);
  reach.minY = std::min(reach.minY, minY), reach.maxY = std::max(reach.maxY, maxY);
  return true;
}

void ShadowVolume::build(KObject& mesh, const LightSource& light, const WorldBox& scene) {
  const bool sameLight = sameVector(lightPosition, light.position);
  lightPosition = light.position;
  const bool sameScene = !light.directional() || volumeStillFits(scene_, scene);
  if (!light.moved && !stale && sameLight && sameScene) return;
  stale = false;
  clear();
  scene_ = scene;
  if (mesh.faces.empty() || mesh.vertices.empty()) return;
  Vec4 direction;
  if (light.directional()) {
    direction = travelDirection(light.position);
  } else {
    const float reach = length(mesh.transform.world.t - light.position) - mesh.bounds.localRadius;
    if (reach > 0 && light.attenuation > 0 && light.range() < reach) return;
  }
  mesh.BuildTopology();
  if (!mesh.closed) return;
  const bool several = mesh.instances.size() > 1;
  finite = light.directional() && !scene.empty();
  for (const Instance& instance : mesh.instances) {
    const Mat34 world = several ? Then(instance.matrix, mesh.transform.world) : mesh.transform.world;
    const Mat34 rotation = several ? rotationPart(world) : mesh.transform.worldRotation;
    buildInstance(mesh, world, rotation, light, direction, scene);
  }
  capsStart = static_cast<int32_t>(vertices.size());
  vertices.insert(vertices.end(), farCaps_.begin(), farCaps_.end());
  nearCapsStart = static_cast<int32_t>(vertices.size());
  vertices.insert(vertices.end(), nearCaps_.begin(), nearCaps_.end());
  farCaps_.clear();
  nearCaps_.clear();
  end = drawCount = static_cast<int32_t>(vertices.size());
}

void ShadowVolume::buildInstance(const KObject& mesh, const Mat34& world, const Mat34& rotation,
                                 const LightSource& light, const Vec4& direction,
                                 const WorldBox& scene) {
  const bool directional = light.directional();
  const Vec4 lightAt = point(light.position);
  worldPositions_.resize(mesh.vertices.size());
  WorldBox placed;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    worldPositions_[i] = point(world.applyPoint(mesh.vertices[i].position));
    placed.grow(worldPositions_[i]);
  }
  // A directional light's ray from each point ends on the exit plane: the
  // length is affine in the point, so the far end is the lit faces carried
  // along the rays onto that plane, and every point of a receiver in the
  // box that the infinite volume holds lies before it. A point already past
  // the plane (outside the box) stays where it is. A light that cannot end
  // its volume past the scene extrudes to infinity.
  const PastBox past = finite ? lengthPastBox(worldPositions_, direction, scene) : PastBox{};
  const bool ends = past.length > 0;
  if (!ends) finite = false;
  if (ends) farAxes_ |= 1u << past.axis;
  infiniteParts_ = infiniteParts_ || !ends;
  const float step = axisOf(direction, past.axis);
  auto extrude = [&](const Vec4& p) {
    if (ends) return point(p + direction * std::max((past.plane - axisOf(p, past.axis)) / step, 0.0f));
    return directional ? direction : atInfinity(p - lightAt);
  };
  // Each vertex's far end, once: sides and caps share them. The volume's
  // finite points are the mesh's and a finite far end's.
  farPositions_.resize(worldPositions_.size());
  for (size_t i = 0; i < worldPositions_.size(); ++i) farPositions_[i] = extrude(worldPositions_[i]);
  box_.grow(placed.low), box_.grow(placed.high);
  if (ends) {
    for (const Vec4& p : farPositions_) box_.grow(p);
  }

  facing_.resize(mesh.faces.size());
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const Face& face = mesh.faces[f];
    const Vec4& p0 = worldPositions_[face.v[0]];
    // Models loaded with corner normals only keep zero face normals: their
    // facing comes from the winding.
    const Vec4 normal = isZero(face.normal)
                            ? cross(worldPositions_[face.v[1]] - p0, worldPositions_[face.v[2]] - p0)
                            : rotation.applyVector(face.normal);
    facing_[f] = directional ? dot(normal, direction) : dot(normal, p0 - lightAt);
  }

  // A silhouette edge has exactly one lit face; the side is wound so that
  // it faces out of the volume.
  for (const Edge& edge : mesh.edges) {
    if (edge.face0 < 0 || edge.face1 < 0) continue;
    const bool lit0 = facing_[edge.face0] <= 0;
    const bool lit1 = facing_[edge.face1] <= 0;
    if (lit0 == lit1) continue;
    const Vec4 a = worldPositions_[edge.start], b = worldPositions_[edge.end];
    const Vec4 a2 = farPositions_[edge.start], b2 = farPositions_[edge.end];
    if (lit0) {
      vertices.insert(vertices.end(), {a, a2, b, b, a2, b2});
    } else {
      vertices.insert(vertices.end(), {a, b, a2, b, b2, a2});
    }
  }

  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    if (facing_[f] > 0) continue;
    const Face& face = mesh.faces[f];
    farCaps_.insert(farCaps_.end(), {farPositions_[face.v[0]], farPositions_[face.v[2]],
                                     farPositions_[face.v[1]]});
    nearCaps_.insert(nearCaps_.end(), {worldPositions_[face.v[0]], worldPositions_[face.v[1]],
                                       worldPositions_[face.v[2]]});
  }
}

void ShadowVolume::chooseMode(const KObject& mesh, const Vec4& eye, float nearReach) {
  // Clones each throw a volume of their own: count behind the receivers
  // when the eye may be inside any of them.
  zFail = false;
  if (mesh.instances.size() > 1) {
    for (const Instance& instance : mesh.instances) {
      zFail = zFail ||
              eyeMayBeInside(mesh, Then(instance.matrix, mesh.transform.world), eye, nearReach);
    }
  } else {
    zFail = eyeMayBeInside(mesh, mesh.transform.world, eye, nearReach);
  }
  drawCount = zFail ? end : farCapCounts(eye) ? nearCapsStart : capsStart;
}

// Counting in front, a far cap at infinity closes nothing (a directional
// light's is a point). A finite one lies beyond an exit plane of the
// scene's box: a view ray to a receiver inside the box meets it only from
// an eye beyond that plane. Rays that meet no receiver are left to the
// darkening pass, which skips the pixels nothing was drawn into. A volume
// with finite and infinite placements keeps its far caps.
bool ShadowVolume::farCapCounts(const Vec4& eye) const {
  if (farAxes_ == 0) return false;
  if (infiniteParts_) return true;
  const Vec4 d = travelDirection(lightPosition);
  for (int axis = 0; axis < 3; ++axis) {
    if (!(farAxes_ & (1u << axis))) continue;
    const float at = axisOf(eye, axis);
    if (axisOf(d, axis) > 0 ? at >= axisOf(scene_.high, axis) : at <= axisOf(scene_.low, axis)) {
      return true;
    }
  }
  return false;
}

// The volume of one placement lies beyond the point of its bounding sphere
// nearest the light; an eye before that point cannot be inside it.
bool ShadowVolume::eyeMayBeInside(const KObject& mesh, const Mat34& world, const Vec4& eye,
                                  float nearReach) const {
  const Vec4 centre = world.applyPoint(mesh.bounds.localCenter);
  const float radius = mesh.bounds.localRadius * largestScale(world);
  Vec4 away;  // from the light through the object
  if (lightPosition.w == 0.0f) {
    away = travelDirection(lightPosition);
    // A directional light's volume also lies within the sphere's cylinder
    // along the rays: an eye whose near plane stays outside that cylinder
    // cannot see from inside it.
    if (nearReach >= 0) {
      const Vec4 fromCentre = eye - centre;
      const float along = dot(away, fromCentre);
      const Vec4 across = fromCentre - away * along;
      const float reach = radius + nearReach;
      return along > -reach && dot(across, across) < reach * reach;
    }
  } else {
    const Vec4 fromLight = centre - lightPosition;
    if (radius >= length(fromLight)) return true;
    away = normalize(fromLight);
  }
  const Vec4 nearest = centre - away * radius;
  return dot(away, eye - nearest) > 0;
}

}  // namespace quib
