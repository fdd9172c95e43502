/*
 * Sends a mesh's triangles to GL in immediate mode, corner by corner. Each corner gets texture
 * coordinates for every captured unit, a normal and the tangent-frame attributes, then its
 * position. A DrawCapture from currentCapture decides what besides positions and normals is sent.
 * drawThroughList records the same stream into the mesh's display list and replays it while the
 * capture stays equal.
 */
#include "mesh/draw_submit.h"

#include "platform/gl.h"

namespace quib {

namespace {

// One corner: texture coordinates per active unit, normal, tangent frame,
// position.
void sendCorner(const KObject& mesh, const DrawCapture& sends, int32_t faceIndex, int k) {
  const Face& face = mesh.faces[faceIndex];
  const GLExtensions& x = glx();
  // Without the multitexture entry point, no texture coordinates are sent at all.
  if (x.glMultiTexCoord2fvARB) {
    for (int j = 0; j < sends.texCount; ++j) {
      const UVChannel& channel = *mesh.uvChannels[sends.texChannels[j]];
      // UVs are stored per face corner: corner k of face f is at 3f + k, so face 4, corner 2 is
      // entry 14.
      const Vec4& uv = channel.uv[static_cast<size_t>(faceIndex) * 3 + k];
      const float st[2] = {uv.x, uv.y};
      x.glMultiTexCoord2fvARB(GL_TEXTURE0 + sends.texUnits[j], st);
    }
  }
  glNormal3f(face.cornerNormal[k].x, face.cornerNormal[k].y, face.cornerNormal[k].z);
  if (sends.tangentsOn && x.glVertexAttrib3fvARB) {
    const Vec4& t = face.cornerTangent[k];
    const Vec4& b = face.cornerBinormal[k];
    const float tangent[3] = {t.x, t.y, t.z}, binormal[3] = {b.x, b.y, b.z};
    if (sends.tangentAttribute >= 0) x.glVertexAttrib3fvARB(sends.tangentAttribute, tangent);
    if (sends.binormalAttribute >= 0) x.glVertexAttrib3fvARB(sends.binormalAttribute, binormal);
  }
  // The position goes last because glVertex3f emits the vertex with the attributes set above.
  const Vec4& p = mesh.vertices[face.v[k]].position;
  glVertex3f(p.x, p.y, p.z);
}

void sendFace(const KObject& mesh, const DrawCapture& sends, int32_t faceIndex) {
  for (int k = 0; k < 3; ++k) sendCorner(mesh, sends, faceIndex, k);
}

}  // namespace

DrawCapture currentCapture(const KObject& mesh, int32_t tangentAttribute,
                           int32_t binormalAttribute) {
  DrawCapture c;
  c.texCount = mesh.texCount;
  for (int j = 0; j < mesh.texCount; ++j) {
    c.texUnits[j] = mesh.texUnits[j];
    c.texChannels[j] = mesh.texChannels[j];
  }
  c.tangentsOn = mesh.tangentsOn != 0;
  // Without tangents, the slots stay -1, which operator== ignores in that case.
  if (c.tangentsOn) {
    c.tangentAttribute = tangentAttribute;
    c.binormalAttribute = binormalAttribute;
  }
  return c;
}

void submitTriangles(const KObject& mesh, const DrawCapture& sends) {
  glBegin(GL_TRIANGLES);
  const int32_t count = mesh.FaceCount();
  for (int32_t f = 0; f < count; ++f) sendFace(mesh, sends, f);
  glEnd();
}

void submitTriangles(const KObject& mesh, const DrawCapture& sends,
                     const std::vector<FaceDepth>& order) {
  glBegin(GL_TRIANGLES);
  for (const FaceDepth& entry : order) sendFace(mesh, sends, entry.face);
  glEnd();
}

void drawThroughList(KObject& mesh, const DrawCapture& sends) {
  DisplayList& list = mesh.displayList;
  // A list compiled with a different capture is deleted here and compiled again below.
  if (list && !(list.capture == sends)) list.release();
  if (list) {
    glCallList(list.name());
    return;
  }
  if (!list.generate()) {
    // With no name from GL, the mesh is drawn directly and nothing is cached; the next call tries
    // again.
    submitTriangles(mesh, sends);
    return;
  }
  // GL_COMPILE_AND_EXECUTE draws this frame while recording.
  glNewList(list.name(), GL_COMPILE_AND_EXECUTE);
  submitTriangles(mesh, sends);
  glEndList();
  // The capture is stored only after compiling, for the next call's comparison.
  list.capture = sends;
}

}  // namespace quib
