// Load AVI: the video embedded in the File parameter plays into the output
// texture, the frame chosen by Time.
#include "engine/document.h"
#include "engine/log.h"
#include "engine/node.h"
#include "gpu/slots.h"
#include "gpu/video_texture.h"
#include "platform/gl.h"

namespace quib {
void executeLoadAVI(ExecutionContext& c) {
  ensureGLReady();
  const float time = c.floatAt(slots::LoadAVI::kTime);
  const std::optional<EmbeddedFile> file = parseEmbeddedFile(c.textParam());
  if (!file || file->data.empty()) return;  // no video: the texture stays as it was
  KTexture& out = outputTexture(c);
  const KAVI* video = textureVideo(out);
  // The same file is opened once; later evaluations only change the frame.
  // A script's replacement text is a new copy at every evaluation.
  const bool ownBlock = c.node && c.text == &c.node->baseText;
  if (!video || !video->openedFrom(file->data, ownBlock)) attachVideo(out, file->data);
  setVideoTime(out, time);
}

}  // namespace quib
