/*
 * Renders one labelled node of a document to a PNG without a window. It checks the size and the
 * document, opens an off-screen video session, and creates a KPlayer with its clock held at the
 * requested time and no audio device. It then loads the document, prepares the first frame, finds
 * the node and updates it. Bitmaps and textures are written by writeNodeOutput. Object lists and
 * scenes are drawn with a camera that frames their bounds and are then read back from the
 * framebuffer.
 */
#include "app/preview.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/document_discovery.h"
#include "app/kplayer.h"
#include "app/node_export.h"
#include "app/services_wiring.h"
#include "audio/audio_engine.h"
#include "bitmap/bitmap.h"
#include "gpu/ktexture.h"
#include "mesh/base_object.h"
#include "mesh/object_list.h"
#include "platform/framebuffer.h"
#include "platform/gl.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "scene/kcamera.h"
#include "scene/klight.h"
#include "scene/kscene.h"

namespace quib {

namespace {

constexpr float kPreviewBackground[4] = {0.12f, 0.12f, 0.14f, 1};
constexpr int kLargestSide = 8192;

// Starts inverted, with min at the largest float and max at its negative, so the first grow sets
// it and valid stays false until something is added.
struct Box {
  Vec4 min{kLargestFloat, kLargestFloat, kLargestFloat, 0};
  Vec4 max{-kLargestFloat, -kLargestFloat, -kLargestFloat, 0};
  bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
  void grow(const ObjectBounds& b) {
    // Skips bounds whose x range is empty or NaN, since the comparison is false for NaN as well.
    if (!(b.worldMin.x <= b.worldMax.x)) return;
    min = {std::min(min.x, b.worldMin.x), std::min(min.y, b.worldMin.y), std::min(min.z, b.worldMin.z), 0};
    max = {std::max(max.x, b.worldMax.x), std::max(max.y, b.worldMax.y), std::max(max.z, b.worldMax.z), 0};
  }
};

Box boundsOf(const std::vector<ObjectList*>& lists) {
  Box box;
  for (const ObjectList* list : lists)
    for (const auto& object : *list) box.grow(object->bounds);
  // With nothing to frame, a cube two units across at the origin keeps the camera maths finite.
  if (!box.valid()) box = {{-1, -1, -1, 0}, {1, 1, 1, 0}};
  return box;
}

// A camera turned 30 degrees and looking 25 degrees down at the box's
// centre, far enough back for the box's sphere to fit the view.
KCamera framingCamera(const Box& box) {
  const Vec4 centre = (box.min + box.max) * 0.5f;
  // The radius is half the box diagonal, floored at 1e-3 so a single point still gives a positive
  // distance.
  const float radius = std::max(length(box.max - box.min) * 0.5f, 1e-3f);
  KCamera camera;
  const Vec3 turn{30, -25, 0};
  // Sets the orientation at the origin first so forward() gives the view direction, along which
  // the eye is then moved back.
  camera.set({0, 0, 0}, turn);
  // The sphere fits when distance times sin(fov/2) equals the radius; 1.1 adds a margin. Radius 1
  // with a 60-degree fov gives 1 / 0.5 * 1.1 = 2.2.
  const float distance = radius / std::sin(camera.fov * 0.5f * kDegreesToRadians) * 1.1f;
  const Vec4 eye = centre - camera.forward() * distance;
  camera.set({eye.x, eye.y, eye.z}, turn);
  // The near plane is one radius in front of the sphere's near side. It is floored at 1% of the
  // distance so it stays positive when the eye is close.
  camera.zNear = std::max(distance - radius * 2, distance * 0.01f);
  return camera;
}

void drawScene(KScene& scene, const std::vector<ObjectList*>& lists) {
  KCamera camera = framingCamera(boundsOf(lists));
  clearScreen({kPreviewBackground[0], kPreviewBackground[1], kPreviewBackground[2], 1});
  camera.apply();
  scene.camera = camera;
  scene.render();
}

void drawObjects(ObjectList& list) {
  KScene scene;
  scene.objectLists = {&list};
  KLight light;
  const KCamera camera = framingCamera(boundsOf(scene.objectLists));
  // The light sits at the camera's eye, and w = 1 makes it a position.
  light.setPosition({camera.position.x, camera.position.y, camera.position.z, 1});
  scene.lights = {&light};
  drawScene(scene, scene.objectLists);
}

bool writeFrame(const PreviewRequest& request, std::ostream& err) {
  if (writePNG(request.out, readFramebuffer(request.width, request.height))) return true;
  err << request.out << ": cannot be written\n";
  return false;
}

int renderNode(KPlayer& player, OperatorNode& node, const PreviewRequest& request,
               std::ostream& err) {
  glViewport(0, 0, request.width, request.height);
  node.update();
  OutputObject* output = node.output.get();
  if (dynamic_cast<Bitmap*>(output) || dynamic_cast<KTexture*>(output)) {
    if (writeNodeOutput(node, request.out)) return 0;
    err << request.out << ": cannot be written\n";
    return 1;
  }
  if (auto* list = dynamic_cast<ObjectList*>(output)) {
    drawObjects(*list);
    return writeFrame(request, err) ? 0 : 1;
  }
  if (auto* scene = dynamic_cast<KScene*>(output)) {
    drawScene(*scene, scene->objectLists);
    return writeFrame(request, err) ? 0 : 1;
  }
  // For a camera node, the framebuffer is read as the node's update left it.
  if (node.outputKind == kOutputCamera) return writeFrame(request, err) ? 0 : 1;
  err << "node " << request.label << " (" << node.opClass->name << ") has no picture to show\n";
  return 1;
}

}  // namespace

int renderPreview(const PreviewRequest& request, std::ostream& err) {
  if (request.width < 1 || request.height < 1 || request.width > kLargestSide ||
      request.height > kLargestSide) {
    err << "size " << request.width << "x" << request.height << " is out of range\n";
    return 1;
  }
  if (!fileExists(request.document)) {
    err << request.document << ": no such document\n";
    return 1;
  }
  preferOffscreenVideo();
  VideoSession video;
  if (!video.ok()) {
    err << "no video driver for an off-screen picture\n";
    return 1;
  }
  std::unique_ptr<FrameServices> services = makeFrameServices();
  // A preview plays no sound: an output whose clock stands still keeps the
  // document's music from opening a device.
  audioEngine().initialiseWithoutDevice([] { return int64_t{0}; });
  KPlayer player(*services);
  // Every clock reading now returns request.time, so the whole document is evaluated at that one
  // moment.
  player.clock.holdAt(request.time);
  if (!player.create("quibtool", 0, 0, request.width, request.height, 32, 60, false)) {
    err << "no GL context\n";
    return 1;
  }
  // A load result of 0 means the document failed to load.
  if (player.load(request.document) == 0) {
    err << request.document << ": does not load (run quibtool check)\n";
    return 1;
  }
  player.prepareFirstFrame();
  // Looks up the node only after the first frame is prepared, so its inputs have run once before
  // it is updated.
  OperatorNode* node = findNodeByLabel(player.document, request.label);
  if (!node) {
    err << "no node is labelled " << request.label << "\n";
    return 1;
  }
  return renderNode(player, *node, request, err);
}

}  // namespace quib
