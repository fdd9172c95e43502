/*
 * Runs pixel tests end to end. render turns DocumentJson text into a document through the operator
 * registry and writes it into the test's temp dir. It then runs the playerquib binary headless
 * from a shell command and reads back the screenshot PNG the player wrote. SetUp must come first:
 * it sets the binary path and skips the test when the player is not built. topCamera and topView
 * belong together: one places a fixed camera looking down, and the other maps world points to
 * pixels in that camera's view. The remaining helpers compare pixels and write OBJ text for
 * models.
 */
#include "render_harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/catalog.h"
#include "platform/png_file.h"
#include "tools/quibtool.h"

namespace quib::test {

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Single quotes keep paths with spaces as one shell word.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

std::string vertexLine(float x, float y, float z) {
  std::ostringstream s;
  s << "v " << x << ' ' << y << ' ' << z << '\n';
  return s.str();
}

}  // namespace

Rgb pixel(const RgbaImage& image, int x, int y) {
  // at points to the pixel's four bytes; alpha is dropped.
  const uint8_t* p = image.at(x, y);
  return {p[0], p[1], p[2]};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string quadObj(float x0, float y0, float x1, float y1, float z) {
  return vertexLine(x0, y0, z) + vertexLine(x1, y0, z) + vertexLine(x1, y1, z) +
         vertexLine(x0, y1, z) + "f 1 2 3\nf 1 3 4\n";
}

std::string boxObj(float x0, float y0, float z0, float x1, float y1, float z1) {
  std::string obj;
  for (int i = 0; i < 8; ++i) {
    // Corner i takes x1 when bit 0 is set, y1 for bit 1 and z1 for bit 2. For example, i = 5
    // (binary 101) is (x1, y0, z1), which is OBJ vertex 6.
    obj += vertexLine(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
  }
  // Corners numbered from 1: bit 0 x, bit 1 y, bit 2 z.
  obj +=
      "f 1 3 4\nf 1 4 2\n"   // bottom, facing -z
      "f 5 6 8\nf 5 8 7\n"   // top, +z
      "f 1 2 6\nf 1 6 5\n"   // front, -y
      "f 3 7 8\nf 3 8 4\n"   // back, +y
      "f 1 5 7\nf 1 7 3\n"   // left, -x
      "f 2 4 8\nf 2 8 6\n";  // right, +x
  return obj;
}

void RenderTest::SetUp() {
  binary_ = std::string(QUIB_BUILD_DIR) + "/playerquib";
  if (!std::filesystem::exists(binary_)) GTEST_SKIP() << "playerquib is not built";
}

RgbaImage RenderTest::render(const std::string& json, int width, int height, int frames) {
  OperatorRegistry registry;
  // A fresh registry for each render; buildDocumentFromJsonText resolves node classes through it.
  registry.build();
  std::string error;
  const std::optional<std::string> document =
      buildDocumentFromJsonText(json, dir.path().string(), registry, error);
  if (!document) {
    ADD_FAILURE() << "the document does not build: " << error;
    return {};
  }
  // Numbering each run (run1, run2, …) keeps the files of several renders in one test apart.
  const std::string name = "run" + std::to_string(++runs_);
  dir.write(name + ".quib", *document);
  // cd into the temp dir so the relative file names in the document resolve. The off-screen video
  // driver and the dummy audio driver need no display or sound device. A step of 0.033333 s is
  // 1/30 s per frame, and stdout and stderr go to files named after the run.
  const std::string command =
      "cd " + shellQuoted(dir.path().string()) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
      shellQuoted(binary_) + " --headless --log --fixed-step 0.033333 --frames " +
      std::to_string(frames) + " -w " + std::to_string(width) + " -h " + std::to_string(height) +
      " --screenshot " + name + ".png " + name + ".quib >" + name + ".out 2>" + name + ".log";
  const int status = std::system(command.c_str());
  // The log is read before the status check, so a failed run shows what the player logged.
  log_ = readText(dir.file(name + ".log"));
  EXPECT_EQ(status, 0) << log_;
  // QUIB_RENDER_DUMP=folder keeps every document and frame for a look.
  if (const char* dump = std::getenv("QUIB_RENDER_DUMP")) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const char* ext : {".png", ".quib"}) {
      std::filesystem::copy_file(dir.file(name + ext),
                                 std::filesystem::path(dump) / (test + "-" + name + ext),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  // If the player wrote no screenshot, the pixels come back empty and the size checks fail;
  // callers then stop at their ASSERT on empty pixels.
  RgbaImage image = readPNG(dir.file(name + ".png"));
  EXPECT_EQ(image.width, width) << log_;
  EXPECT_EQ(image.height, height);
  return image;
}

}  // namespace quib::test

namespace quib::test {

namespace {

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Quotes, backslashes and newlines are escaped so labels and scripts stay valid JSON strings.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

DocumentJson& DocumentJson::node(const std::string& label, const std::string& cls,
                                 const std::string& params, const std::vector<std::string>& inputs,
                                 int channel) {
  std::string n = "{\"label\": " + jsonString(label) + ", \"class\": " + jsonString(cls);
  // params goes in verbatim, so it must already be valid JSON object members.
  if (!params.empty()) n += ", \"params\": {" + params + "}";
  if (!inputs.empty()) {
    n += ", \"inputs\": [";
    for (size_t i = 0; i < inputs.size(); ++i) n += (i ? ", " : "") + jsonString(inputs[i]);
    n += "]";
  }
  // Channel 0 is left out of the node.
  if (channel != 0) n += ", \"channel\": " + std::to_string(channel);
  nodes_.push_back(n + "}");
  return *this;
}

DocumentJson& DocumentJson::model(const std::string& label, const std::string& obj) {
  // The model file name travels in the Hui parameter as {"mesh": name}.
  return node(label, "NullObj", "\"Hui\": {\"mesh\": " + jsonString(obj) + "}");
}

DocumentJson& DocumentJson::flat(const std::string& label, const std::string& input,
                                 const std::string& colour, const std::string& more) {
  // LightMode 0 makes the material unlit. Extra parameters follow after it.
  std::string params = "\"Diffuse\": " + jsonString(colour) + ", \"LightMode\": 0";
  if (!more.empty()) params += ", " + more;
  return node(label, "Material", params, {input});
}

DocumentJson& DocumentJson::frameScript(const std::string& script) {
  frameScript_ = script;
  return *this;
}

DocumentJson& DocumentJson::setupScript(const std::string& script) {
  setupScript_ = script;
  return *this;
}

// Nodes are joined in the order they were added, and root names the node the player starts from.
// Both scripts are always written, as empty strings if never set.
std::string DocumentJson::text(const std::string& root) const {
  std::string out = "{\"nodes\": [\n";
  for (size_t i = 0; i < nodes_.size(); ++i) out += (i ? ",\n" : "") + nodes_[i];
  out += "\n], \"root\": " + jsonString(root);
  out += ", \"frameScript\": " + jsonString(frameScript_);
  out += ", \"setupScript1\": " + jsonString(setupScript_) + "}";
  return out;
}

std::string topCamera(const std::string& extra) {
  // Rotation [0, −90, 0] turns the view straight down from height 10, which topView assumes.
  std::string params = "\"Position\": [0, 0, 10], \"Rotation\": [0, -90, 0], \"Color\": \"#FF000000\"";
  if (!extra.empty()) params += ", " + extra;
  return params;
}

}  // namespace quib::test

namespace quib::test {

ScreenPoint topView(float x, float y, float z, int size) {
  // The half-width seen at depth 10 − z, times tan 30°, gives a 60° view. At z = 0 with size 64,
  // halfExtent is 5.774 and scale is 5.543, so x = 2 lands at column 32 + 11 = 43. y is subtracted
  // because rows grow downwards.
  const float halfExtent = (10.0f - z) * 0.57735027f;  // tan 30°
  const float scale = static_cast<float>(size) / 2 / halfExtent;
  return {static_cast<int>(static_cast<float>(size) / 2 + x * scale),
          static_cast<int>(static_cast<float>(size) / 2 - y * scale)};
}

}  // namespace quib::test
