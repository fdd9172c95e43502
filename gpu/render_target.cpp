/*
 * Wraps GL framebuffer objects for render-to-texture. KRenderSurface owns one renderbuffer or 2D
 * texture name, made in its constructor and given storage by resize. resize also charges the
 * storage's byte size to a memory budget hold and marks the surface refused when it does not fit.
 * RenderTarget holds up to four colour surfaces and one depth surface and sizes them together in
 * setSize. It attaches them again on bind only when dirty, saving the previous framebuffer and
 * viewport for unbind. copyFramebuffer blits between two surfaces through a pair of process-wide
 * framebuffers and restores the read and draw bindings afterwards.
 */
#include "gpu/render_target.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"

namespace quib {
namespace {

// Surfaces of these formats are always made as renderbuffers; see the constructor.
bool isDepthFormat(GLenum format) {
  return format == GL_DEPTH_COMPONENT || format == GL_DEPTH_STENCIL_EXT;
}

// Counts the driver does not offer become 0 (Mesa has no coverage modes).
int32_t clampCount(int32_t wanted, int limit) {
  // Example: wanted 8 with limit 4 gives 4; wanted 4 with limit 0 gives 0, so the surface falls
  // back to single-sample storage.
  if (wanted <= 0 || limit <= 0) return 0;
  return std::min(wanted, static_cast<int32_t>(limit));
}

// Every listed entry point must exist; the surface constructor, bind and copyFramebuffer each
// check this before touching framebuffer objects.
bool framebuffersAvailable() {
  const GLExtensions& x = glx();
  return x.glGenFramebuffersEXT && x.glBindFramebufferEXT && x.glFramebufferTexture2DEXT &&
         x.glFramebufferRenderbufferEXT && x.glCheckFramebufferStatusEXT &&
         x.glGenRenderbuffersEXT && x.glBindRenderbufferEXT && x.glRenderbufferStorageEXT;
}

const char* statusText(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "an attachment is incomplete";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: return "it has no attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "its attachments differ in size";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "its attachments differ in format";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "the draw buffer has no attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "the read buffer has no attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "the driver does not support its formats";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE_EXT: return "its sample counts differ";
    default: return "its status is unknown";
  }
}

// Anything but complete is logged with the caller's label and returns false.
bool checkStatus(GLenum binding, const char* what) {
  const GLenum status = glx().glCheckFramebufferStatusEXT(binding);
  if (status == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
  log("%s: the framebuffer is incomplete (%s, 0x%x); the pass is skipped\n", what,
      statusText(status), status);
  return false;
}

// Bytes a texel of a surface's storage takes in the driver.
int64_t texelBytes(GLenum internal) {
  switch (internal) {
    case GL_RGBA32F_ARB: return 16;
    case GL_RGB32F_ARB: return 12;
    case GL_RGBA16F_ARB: case GL_RGBA16: return 8;
    case GL_RGB16F_ARB: return 6;
    case GL_ALPHA8: case GL_LUMINANCE8: case GL_STENCIL_INDEX: return 1;
    case GL_LUMINANCE8_ALPHA8: return 2;
    default: return 4;  // 8-bit colour (RGB stored as RGBA), 24-bit depth
  }
}

// Read before binding so that unbind can return to it.
GLuint currentFramebuffer() {
  GLint name = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
  return static_cast<GLuint>(name);
}

}  // namespace

// Depth and stencil formats map to their fixed sized formats whatever sized says. Colour formats
// map to 8-bit sized formats only when sized is true, and unlisted formats pass through unchanged.
// Example: GL_RGB gives GL_RGB8 when sized and GL_RGB when not.
GLenum surfaceInternalFormat(GLenum format, bool sized) {
  switch (format) {
    case GL_DEPTH_COMPONENT: return GL_DEPTH_COMPONENT24;
    case GL_STENCIL: return GL_STENCIL_INDEX;
    case GL_DEPTH_STENCIL_EXT: return GL_DEPTH24_STENCIL8_EXT;
    default: break;
  }
  if (!sized) return format;
  switch (format) {
    case GL_ALPHA: return GL_ALPHA8;
    case GL_RGB: return GL_RGB8;
    case GL_RGBA: return GL_RGBA8;
    case GL_LUMINANCE: return GL_LUMINANCE8;
    case GL_LUMINANCE_ALPHA: return GL_LUMINANCE8_ALPHA8;
    default: return format;
  }
}

// ---- KRenderSurface ----

KRenderSurface::KRenderSurface(GLenum target_, GLenum format_, bool sized_, int32_t samples_,
                               int32_t coverageSamples_)
    : samples(clampCount(samples_, glLimits().maxSamples)),
      coverageSamples(clampCount(coverageSamples_, glLimits().coverageModes)),
      target(target_),
      format(format_),
      sized(sized_) {
  // Depth formats and any multisampled or coverage storage become renderbuffers, since the texture
  // path in resize allocates only single-sample 2D storage.
  isRenderbuffer = isDepthFormat(format) || samples != 0 || coverageSamples != 0;
  // Without framebuffer objects, name stays 0, and resize and the destructor then make no GL
  // calls.
  if (!framebuffersAvailable()) return;
  // Binding makes the object: a name only generated cannot be attached.
  GLint previous = 0;
  if (isRenderbuffer) {
    // The previous binding is restored right after, so making a surface leaves the renderbuffer
    // binding as it was.
    glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &previous);
    glx().glGenRenderbuffersEXT(1, &name);
    glx().glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
    glx().glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, static_cast<GLuint>(previous));
  } else {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  }
}

KRenderSurface::~KRenderSurface() {
  if (name == 0) return;
  if (isRenderbuffer) {
    // framebuffersAvailable does not check the delete entry point, so it is tested here.
    if (glx().glDeleteRenderbuffersEXT) glx().glDeleteRenderbuffersEXT(1, &name);
  } else {
    glDeleteTextures(1, &name);
  }
}

GLenum KRenderSurface::internalFormat() const { return surfaceInternalFormat(format, sized); }

void KRenderSurface::resize(int32_t w, int32_t h, int32_t newLayers, bool refuse) {
  const bool sameSize = w == width && h == height && newLayers == layers;
  // Returns early only when both the size and the refusal state are unchanged; a change of refuse
  // alone still goes on, to free or retry storage.
  if (sameSize && refuse == refused) return;
  // A size refused before is tried again (memory may have been given back)
  // without a new line.
  const bool refusedAlready = sameSize && refused;
  width = w;
  height = h;
  layers = newLayers;
  if (name == 0) return;
  const GLenum internal = internalFormat();
  // Width × height × layers × samples × texel bytes, with layers and samples counted at least
  // once. Example: 1024×512 with 0 layers, 4 samples and RGBA8 gives 1024·512·1·4·4 = 8 388 608
  // bytes.
  const int64_t bytes = int64_t{w} * h * std::max(layers, 1) * std::max(samples, 1) *
                        texelBytes(internal);
  // With refuse the hold is dropped, and the || below never calls hold, so the surface is refused
  // without a line of its own.
  if (refuse) storage.release();
  // A null label is passed when this exact size was refused before, so the retry adds no line.
  refused = refuse || !storage.hold(bytes, refusedAlready ? nullptr : "Render target");
  // A repeated refusal at the same size already has zero-size storage, so GL is left alone.
  if (refused && refusedAlready) return;
  if (refused) w = h = 0;  // what was stored is freed; binding skips the pass
  if (isRenderbuffer) {
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_EXT, &previous);
    const GLExtensions& x = glx();
    x.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
    // Coverage storage is used when the NV entry point exists and coverage samples were granted;
    // otherwise plain multisample storage, and otherwise single-sample storage.
    if (x.glRenderbufferStorageMultisampleCoverageNV && coverageSamples > 0) {
      x.glRenderbufferStorageMultisampleCoverageNV(GL_RENDERBUFFER_EXT, coverageSamples, samples,
                                                   internal, w, h);
    } else if (x.glRenderbufferStorageMultisampleEXT && samples > 0) {
      x.glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, internal, w, h);
    } else {
      x.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, internal, w, h);
    }
    x.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, static_cast<GLuint>(previous));
    return;
  }
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, name);
  // Nearest filtering is set again each time storage is made.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Storage without data: nothing is sent, the driver allocates.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// Needs this surface's framebuffer bound at GL_FRAMEBUFFER_EXT; bind calls it only after binding
// fbo.
void KRenderSurface::attachToBound() const {
  const GLExtensions& x = glx();
  auto attachAt = [&](GLenum point) {
    if (isRenderbuffer) {
      x.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, point, GL_RENDERBUFFER_EXT, name);
    } else {
      x.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, point, target, name, 0);
    }
  };
  attachAt(attachmentPoint);
  // A depth-stencil surface fills both points with the same name.
  if (format == GL_DEPTH_STENCIL_EXT) attachAt(GL_STENCIL_ATTACHMENT_EXT);
}

// ---- RenderTarget ----

RenderTarget::RenderTarget(int32_t samples_, int32_t coverageSamples_)
    : samples(samples_), coverageSamples(coverageSamples_) {}

RenderTarget::~RenderTarget() {
  // detachAll unbinds first if needed, so the saved framebuffer is current again before fbo is
  // deleted.
  detachAll();
  if (fbo != 0 && glx().glDeleteFramebuffersEXT) glx().glDeleteFramebuffersEXT(1, &fbo);
}

// Only stores the counts; surfaces already attached keep the counts they were made with.
void RenderTarget::setSamples(int32_t newSamples, int32_t newCoverage) {
  samples = newSamples;
  coverageSamples = newCoverage;
}

void RenderTarget::setSize(int32_t w, int32_t h, int32_t newLayers, bool force) {
  // A refused surface makes even an unchanged size go through, so the refusal is retried.
  bool refusedBefore = depth && depth->refused;
  for (const auto& c : colours) refusedBefore = refusedBefore || (c && c->refused);
  if (w == width && h == height && newLayers == layers && !refusedBefore) return;
  // Example: going from 512×512 to 256×256 without force keeps the 512×512 storage and changes
  // only width and height, so bind's viewport covers the lower-left 256×256.
  if (force || refusedBefore || w > width || h > height || newLayers > layers) {
    // Past the budget one line is enough: the other surfaces free theirs.
    bool refuse = false;
    // Colour slots are resized in order, then depth; after the first refusal, every later surface
    // gets refuse.
    for (auto& c : colours)
      if (c) {
        c->resize(w, h, newLayers, refuse);
        refuse = refuse || c->refused;
      }
    if (depth) depth->resize(w, h, newLayers, refuse);
    // Storage changed, so the next bind attaches everything again.
    dirty = true;
  }
  width = w;
  height = h;
  layers = newLayers;
}

void RenderTarget::attach(std::shared_ptr<KRenderSurface> surface, GLenum point) {
  // Changes are ignored while bound; dirty makes the next bind pick up any that are accepted.
  if (bound || !surface) return;
  if (point == GL_DEPTH_ATTACHMENT_EXT) {
    surface->attachmentPoint = point;
    depth = std::move(surface);
  } else if (point >= GL_COLOR_ATTACHMENT0_EXT && point < GL_COLOR_ATTACHMENT0_EXT + 4) {
    surface->attachmentPoint = point;
    // Replacing a filled slot leaves colourCount alone; only an empty slot raises it.
    auto& slot = colours[point - GL_COLOR_ATTACHMENT0_EXT];
    if (!slot) ++colourCount;
    slot = std::move(surface);
  } else {
    return;
  }
  dirty = true;
}

void RenderTarget::detachAll() {
  if (bound) unbind();
  depth.reset();
  for (auto& c : colours) c.reset();
  colourCount = 0;
  // With no surfaces left, the next bind strips fbo of its old attachments.
  dirty = true;
}

bool RenderTarget::bind() {
  if (!framebuffersAvailable()) {
    log("Render target: this driver has no framebuffer objects; the pass is skipped\n");
    return false;
  }
  const GLExtensions& x = glx();
  // A surface past the memory budget was named in a line when it was sized.
  for (const auto& c : colours)
    if (c && c->refused) return false;
  if (depth && depth->refused) return false;
  // Saved before any binding, so unbind returns to whatever framebuffer and viewport were current.
  savedFbo = currentFramebuffer();
  glGetIntegerv(GL_VIEWPORT, savedViewport);
  if (dirty) {
    if (fbo == 0) x.glGenFramebuffersEXT(1, &fbo);
    x.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    // All six points are cleared first, so a surface detached since the last bind does not stay
    // attached; attaching renderbuffer 0 removes a texture at that point as well.
    for (GLenum i = 0; i < 4; ++i)
      x.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i,
                                     GL_RENDERBUFFER_EXT, 0);
    x.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                   GL_RENDERBUFFER_EXT, 0);
    x.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
                                   GL_RENDERBUFFER_EXT, 0);
    for (const auto& c : colours)
      if (c) c->attachToBound();
    if (depth) depth->attachToBound();
    // complete is kept and reused while not dirty, so an incomplete framebuffer is logged once per
    // change of attachments.
    complete = checkStatus(GL_FRAMEBUFFER_EXT, "Render target");
    dirty = false;
  } else {
    x.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  }
  if (!complete) {
    // On failure the previous framebuffer is bound again and bound stays false, so a later unbind
    // does nothing.
    x.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, savedFbo);
    return false;
  }
  // Uses the size from the last setSize, which can be smaller than the storage.
  glViewport(0, 0, width, height);
  bound = true;
  return true;
}

void RenderTarget::unbind() {
  if (!bound) return;
  // savedFbo and savedViewport come from the last successful bind.
  glx().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, savedFbo);
  glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
  bound = false;
}

const KRenderSurface* RenderTarget::colour(int i) const {
  if (i < 0 || i >= 4) return nullptr;
  return colours[i].get();
}

bool RenderTarget::colourTextureSize(int32_t& outWidth, int32_t& outHeight) const {
  const KRenderSurface* c = colours[0].get();
  // Renderbuffers cannot be sampled as textures, and a zero size means the surface was never
  // sized.
  if (!c || c->isRenderbuffer || c->width == 0 || c->height == 0) return false;
  outWidth = c->width;
  outHeight = c->height;
  return true;
}

// ---- copies ----

namespace {

struct CopyFramebuffers {
  GLuint read = 0, draw = 0;  // live for the whole process
};

// Both names are made on the first copy and never deleted; a context must be current then.
CopyFramebuffers& copyFramebuffers() {
  static CopyFramebuffers names;
  if (names.read == 0) glx().glGenFramebuffersEXT(1, &names.read);
  if (names.draw == 0) glx().glGenFramebuffersEXT(1, &names.draw);
  return names;
}

void attachForCopy(GLenum binding, GLenum point, GLuint name, bool renderbuffer) {
  if (renderbuffer) {
    glx().glFramebufferRenderbufferEXT(binding, point, GL_RENDERBUFFER_EXT, name);
  } else {
    glx().glFramebufferTexture2DEXT(binding, point, GL_TEXTURE_2D, name, 0);
  }
}

}  // namespace

bool copyFramebuffer(GLuint source, GLuint destination, int32_t w, int32_t h,
                     bool sourceIsRenderbuffer, bool destinationIsRenderbuffer, bool depth) {
  const GLExtensions& x = glx();
  if (!framebuffersAvailable() || !x.glBlitFramebufferEXT) {
    log("Framebuffer copy: this driver cannot blit; nothing is copied\n");
    return false;
  }
  GLint previousRead = 0, previousDraw = 0, readBuffer = GL_BACK, drawBuffer = GL_BACK;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &previousRead);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &previousDraw);
  const CopyFramebuffers& names = copyFramebuffers();
  const GLenum point = depth ? GL_DEPTH_ATTACHMENT_EXT : GL_COLOR_ATTACHMENT0_EXT;

  x.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, names.read);
  // The copy framebuffers' read and draw buffers are saved so that a depth copy can set them to
  // GL_NONE and put them back.
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  attachForCopy(GL_READ_FRAMEBUFFER_EXT, point, source, sourceIsRenderbuffer);
  // A depth-only framebuffer with a colour read or draw buffer is incomplete, so both are set to
  // GL_NONE for depth copies.
  if (depth) glReadBuffer(GL_NONE);
  x.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, names.draw);
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  attachForCopy(GL_DRAW_FRAMEBUFFER_EXT, point, destination, destinationIsRenderbuffer);
  if (depth) glDrawBuffer(GL_NONE);

  // The destination is checked only when the source is complete; either failure skips the blit but
  // still runs the detaching and restoring below.
  const bool ready = checkStatus(GL_READ_FRAMEBUFFER_EXT, "Framebuffer copy source") &&
                     checkStatus(GL_DRAW_FRAMEBUFFER_EXT, "Framebuffer copy destination");
  if (ready)
    x.glBlitFramebufferEXT(0, 0, w, h, 0, 0, w, h,
                           depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The copy framebuffers keep nothing attached between copies.
  attachForCopy(GL_READ_FRAMEBUFFER_EXT, point, 0, sourceIsRenderbuffer);
  attachForCopy(GL_DRAW_FRAMEBUFFER_EXT, point, 0, destinationIsRenderbuffer);
  if (depth) {
    // names.draw is still bound at this point, so this restores the copy framebuffer's own draw
    // buffer.
    glDrawBuffer(static_cast<GLenum>(drawBuffer));
  }
  x.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, static_cast<GLuint>(previousDraw));
  if (depth) {
    // The read buffer belongs to the copy read framebuffer, so it is bound again to restore that
    // buffer before the previous read binding returns.
    x.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, names.read);
    glReadBuffer(static_cast<GLenum>(readBuffer));
  }
  x.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(previousRead));
  return ready;
}

}  // namespace quib
