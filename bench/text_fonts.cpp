// The font module: what a Text bitmap pays per execution (resolving and
// opening the face, rasterising a paragraph at four times the output side).
#include <benchmark/benchmark.h>

#include "text/font_library.h"

namespace quib {
namespace {

void BM_ResolveFace(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(resolveFace("Times New Roman", true, false));
}
BENCHMARK(BM_ResolveFace)->Unit(benchmark::kMicrosecond);

void BM_OpenFace(benchmark::State& state) {
  for (auto _ : state) {
    auto face = FontFace::open("Arial", false, false);
    face->setCharacterHeight(64);
    benchmark::DoNotOptimize(face.get());
  }
}
BENCHMARK(BM_OpenFace)->Unit(benchmark::kMicrosecond);

// A 512-pixel Text bitmap at AASampling 3: a 2048 x 2048 surface, a font
// size of 64 authored pixels drawn at 256.
void BM_DrawParagraph(benchmark::State& state) {
  auto face = FontFace::open("Arial", true, false);
  face->setCharacterHeight(static_cast<int>(state.range(0)));
  const std::string text = "The quick brown fox jumps over the lazy dog. Zwoelf Boxkaempfer "
                           "jagen Viktor quer ueber den grossen Sylter Deich.";
  for (auto _ : state) {
    CoverageImage surface(2048, 2048);
    drawText(*face, text, {0, 0, 2048, TextAlign::Centre, true, true}, surface);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
}
BENCHMARK(BM_DrawParagraph)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib

// Outline fonts and 3D text need a GL context: one hidden window for the
// benchmarks below.
#include <string>
#include <vector>

#include "mesh/text3d.h"
#include "platform/gl.h"
#include "platform/gl_buffer.h"
#include "support/bench_support.h"
#include "text/font3d.h"

namespace quib {
namespace {

// The run's window at the size the benchmarks draw, GL ready as the
// player's first drawing operator leaves it.
bool benchGL() { return bench::glContext(720, 480); }

// One outline font, 224 glyphs extruded, at the deviation of a Tesselation
// value (0: the coarsest, 10 and 20: fine).
void BM_BuildOutlineFont(benchmark::State& state) {
  if (!benchGL()) {
    state.SkipWithError("no GL window");
    return;
  }
  const float t = static_cast<float>(state.range(0));
  const float deviation = 1.0f / (t * t + 0.01f);
  for (auto _ : state) {
    KFont3D font("Arial", false, false, deviation, 0.3f);
    glFinish();
    benchmark::DoNotOptimize(font.listBase);
  }
}
BENCHMARK(BM_BuildOutlineFont)->Arg(0)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// A 1,000-character 3D text (20 lines of 50) filling a 720 x 480 view,
// drawn with its default material, GL finished; extruded (0.2) or flat.
// The third argument draws into a 1 x 1 viewport instead: what is left is
// the vertex work, the rest of the full view's time is rasterisation.
// Set LP_NUM_THREADS=0 to count the rasteriser's work in the CPU column.
// 20 lines of 50 printable characters.
std::string thousandCharacters() {
  std::string lines;
  for (int line = 0; line < 20; ++line) {
    if (line > 0) lines += '\n';
    for (int c = 0; c < 50; ++c) lines += static_cast<char>('!' + (line * 50 + c) % 94);
  }
  return lines;
}

// The view the text fills, depth tested; a 1 x 1 viewport when tiny.
void viewTheText(bool tiny) {
  glViewport(0, 0, tiny ? 1 : 720, tiny ? 1 : 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 31, -20, 2, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
}

void BM_Draw1000CharacterText(benchmark::State& state) {
  if (!benchGL()) {
    state.SkipWithError("no GL window");
    return;
  }
  const float t = static_cast<float>(state.range(0));
  const float extrusion = static_cast<float>(state.range(1)) / 10.0f;
  K3DTextObject text("Arial", false, false, 1.0f / (t * t + 0.01f), extrusion);
  const std::string lines = thousandCharacters();
  text.setText(lines);
  text.setSize(1);
  size_t indices = 0, vertices = 0;
  for (char c : lines) {
    if (static_cast<uint8_t>(c) < kFirstOutlineChar) continue;
    indices += text.font->geometry(c).indices.size();
    vertices += text.font->geometry(c).vertices.size();
  }
  state.counters["triangles"] = static_cast<double>(indices / 3);
  state.counters["vertices"] = static_cast<double>(vertices);
  viewTheText(state.range(2) != 0);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    text.Render(nullptr, 0, 0, 0);
    glFinish();
  }
  glViewport(0, 0, 720, 480);
  text.font.reset();
  fontCache().reset();
}
BENCHMARK(BM_Draw1000CharacterText)
    ->Args({0, 2, 0})
    ->Args({10, 2, 0})
    ->Args({0, 0, 0})
    ->Args({0, 2, 1})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The renderer's own floor for the text above at the coarsest outlines:
// only the triangles facing the view, from one buffer in one call, unlit,
// unshaded, no material. The text's time less this one is what the object
// adds; the rest is the rasteriser's cost per triangle.
void BM_Draw1000CharacterFrontTrianglesBare(benchmark::State& state) {
  if (!benchGL()) {
    state.SkipWithError("no GL window");
    return;
  }
  KFont3D font("Arial", false, false, 100.0f, 0.2f);
  const float at[3] = {0, 0, 0};
  const IndexedTriangles mesh = textTriangles(&font, thousandCharacters().c_str(), at, 1, 0, 0, 0);
  std::vector<uint32_t> fronts;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    if (mesh.vertices[mesh.indices[i]].nz <= 0) continue;
    fronts.insert(fronts.end(), &mesh.indices[i], &mesh.indices[i + 3]);
  }
  state.counters["triangles"] = static_cast<double>(fronts.size() / 3);
  GLBuffer vertices, indices;
  vertices.bind(GL_ARRAY_BUFFER_ARB);
  glx().glBufferDataARB(GL_ARRAY_BUFFER_ARB,
                        static_cast<GLsizeiptrARB>(mesh.vertices.size() * sizeof(GlyphVertex)),
                        mesh.vertices.data(), GL_STATIC_DRAW_ARB);
  indices.bind(GL_ELEMENT_ARRAY_BUFFER_ARB);
  glx().glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB,
                        static_cast<GLsizeiptrARB>(fronts.size() * sizeof(uint32_t)),
                        fronts.data(), GL_STATIC_DRAW_ARB);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(GlyphVertex), nullptr);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  viewTheText(false);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(fronts.size()), GL_UNSIGNED_INT, nullptr);
    glFinish();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glx().glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glx().glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}
BENCHMARK(BM_Draw1000CharacterFrontTrianglesBare)->Unit(benchmark::kMillisecond);

// What every frame of the one above pays besides the text.
void BM_ClearAndFinish(benchmark::State& state) {
  if (!benchGL()) {
    state.SkipWithError("no GL window");
    return;
  }
  glViewport(0, 0, 720, 480);
  glEnable(GL_DEPTH_TEST);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_ClearAndFinish)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quib
