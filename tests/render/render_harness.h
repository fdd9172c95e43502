// Pixel tests: documents written as JSON, built with quibtool's library,
// played by the real player headless, and the last frame read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "support/temp_dir.h"

namespace quib::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// An 8-bit pixel of a screenshot (top row first).
Rgb pixel(const RgbaImage& image, int x, int y);
// True when every channel lies within tolerance.
bool near(const Rgb& a, const Rgb& b, int tolerance);
std::string describe(const Rgb& c);

// OBJ models for NullObj nodes ({"mesh": "name.obj"}).
// A square facing +z at height z, counter-clockwise seen from above.
std::string quadObj(float x0, float y0, float x1, float y1, float z);
// A closed box, faces wound outwards.
std::string boxObj(float x0, float y0, float z0, float x1, float y1, float z1);

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Writes a file (a model, a script) beside the documents.
  void writeFile(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
  // Builds the JSON document, plays `frames` frames of 1/30 s at the given
  // size and returns the last one. A failed build or run fails the test.
  RgbaImage render(const std::string& json, int width, int height, int frames = 2);
  // What the player logged during the last render.
  const std::string& lastLog() const { return log_; }

  TempDir dir;

 private:
  std::string binary_;
  std::string log_;
  int runs_ = 0;
};

}  // namespace quib::test

namespace quib::test {

// A document written node by node.
class DocumentJson {
 public:
  // params: the inside of a JSON object ("\"Size\": 8"); inputs by label.
  DocumentJson& node(const std::string& label, const std::string& cls, const std::string& params = "",
                     const std::vector<std::string>& inputs = {}, int channel = 0);
  // A NullObj carrying the model file `obj` (written beforehand).
  DocumentJson& model(const std::string& label, const std::string& obj);
  // An unlit material of one colour ("#AARRGGBB") over an input, with
  // further parameters.
  DocumentJson& flat(const std::string& label, const std::string& input, const std::string& colour,
                     const std::string& more = "");
  DocumentJson& frameScript(const std::string& script);
  DocumentJson& setupScript(const std::string& script);
  std::string text(const std::string& root) const;

 private:
  std::vector<std::string> nodes_;
  std::string frameScript_, setupScript_;
};

// A camera at height 10 looking straight down: +x to the right, +y up
// the screen.
std::string topCamera(const std::string& extra = "");

}  // namespace quib::test

namespace quib::test {

struct ScreenPoint {
  int x = 0, y = 0;
};
// Where the top camera (square image of `size` pixels) shows world (x, y, z).
ScreenPoint topView(float x, float y, float z, int size);

}  // namespace quib::test
