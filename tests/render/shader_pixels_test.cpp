// Objects drawn with the uber-shader: they look like their fixed-function
// counterparts under the same light, permutations draw without compile
// errors, and a broken source file falls back to fixed-function drawing.
#include <string>

#include "render_harness.h"

namespace quib::test {
namespace {

class ShaderPixels : public RenderTest {
 protected:
  // A unit sphere in front of the camera, lit head-on by a white
  // directional light from the camera's side, drawn with node `cls`; the
  // texture nodes (already in doc) are its further inputs.
  RgbaImage sphere(const std::string& cls, const std::string& params, DocumentJson doc = {},
                   const std::vector<std::string>& textureNodes = {}) {
    doc.node("ball", "Shape", "\"TessX\": 48, \"TessY\": 48, \"Type\": 3, \"Par1\": [1, 1, 1], \"Par2\": [0, 1, 1]");
    std::vector<std::string> inputs = {"ball"};
    inputs.insert(inputs.end(), textureNodes.begin(), textureNodes.end());
    doc.node("look", cls, params, inputs)
        .node("light", "Light inf.", "\"Diffuse\": \"#FFFFFFFF\", \"Azimuth\": 2700, \"Elevation\": 900")
        .node("scene", "Scene", "", {"look", "light"})
        .node("camera", "Camera", "\"Position\": [0, -5, 0], \"Color\": \"#FF000000\"", {"scene"});
    return render(doc.text("camera"), 96, 96);
  }
};

constexpr const char* kRedMatte = "\"Diffuse\": \"#FFFF0000\", \"Ambient\": \"#FF000000\", \"Specular\": \"#00000000\"";

TEST_F(ShaderPixels, RedSphereMatchesTheFixedFunctionSphere) {
  const RgbaImage fixed = sphere("Material", kRedMatte);
  const RgbaImage shaded = sphere("ShaderMaterial", kRedMatte);
  ASSERT_FALSE(fixed.pixels.empty());
  ASSERT_FALSE(shaded.pixels.empty());
  EXPECT_EQ(lastLog().find("Error"), std::string::npos) << lastLog();
  const Rgb centre = pixel(shaded, 48, 48);
  EXPECT_TRUE(near(centre, pixel(fixed, 48, 48), 3))
      << describe(centre) << " against " << describe(pixel(fixed, 48, 48));
  EXPECT_GT(centre.r, 240);
  // Off centre the light falls at an angle; per-pixel lighting follows the
  // same cosine the vertices carry.
  const Rgb side = pixel(shaded, 60, 48), fixedSide = pixel(fixed, 60, 48);
  EXPECT_TRUE(near(side, fixedSide, 8)) << describe(side) << " against " << describe(fixedSide);
  EXPECT_TRUE(near(pixel(shaded, 2, 2), {0, 0, 0}, 0));
}

TEST_F(ShaderPixels, EmissiveLightsTheSphereWithoutLight) {
  const RgbaImage image = sphere("ShaderMaterial",
                                 "\"Diffuse\": \"#FF000000\", \"Specular\": \"#00000000\", "
                                 "\"Emissive\": \"#FF004000\", \"Emissive_Multiplier\": 2");
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_TRUE(near(pixel(image, 48, 48), {0, 128, 0}, 3)) << describe(pixel(image, 48, 48));
}

TEST_F(ShaderPixels, BumpMappedReflectiveSphereDraws) {
  const RgbaImage plain = sphere("ShaderMaterial", kRedMatte);
  DocumentJson doc;
  doc.node("noise", "Perlin", "\"Size\": 6, \"Octave\": 4, \"Seed\": 3")
      .node("bumps", "GL Texture", "\"MappingChannel\": 1", {"noise"})
      .node("skyNoise", "Perlin", "\"Size\": 5, \"Seed\": 9")
      .node("sky", "GL CubeMap", "\"Size\": 5",
            {"skyNoise", "skyNoise", "skyNoise", "skyNoise", "skyNoise", "skyNoise"});
  const RgbaImage image = sphere(
      "ShaderMaterial",
      std::string(kRedMatte) +
          ", \"BumpTexture\": 1, \"ReflectionTexture\": 2, \"Reflectivity\": 0.6, \"Fresnel\": 1, "
          "\"Fresnel_Min_Scale_Exp\": [0.2, 1.5, 2.9], \"BumpHeight\": 1",
      doc, {"bumps", "sky"});
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_EQ(lastLog().find("Error"), std::string::npos) << lastLog();
  // The reflection and the bumps change the sphere, which is still there.
  int differing = 0;
  for (int y = 30; y < 66; y += 4) {
    for (int x = 30; x < 66; x += 4) differing += !near(pixel(image, x, y), pixel(plain, x, y), 6);
  }
  EXPECT_GT(differing, 20);
  EXPECT_TRUE(near(pixel(image, 2, 2), {0, 0, 0}, 0));
}

TEST_F(ShaderPixels, BrokenSourceFileFallsBackToFixedFunction) {
  writeFile("shaders/v13.txt", "void main() { gl_Position = ftransform(); }\n");
  writeFile("shaders/p13.txt", "void main() { gl_FragColor = vec4(1.0) }\n");
  const RgbaImage image = sphere("ShaderMaterial", kRedMatte);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_NE(lastLog().find("Fragment Shader Compile Error:"), std::string::npos) << lastLog();
  EXPECT_NE(lastLog().find("error"), std::string::npos) << lastLog();
  EXPECT_TRUE(near(pixel(image, 48, 48), {255, 0, 0}, 3)) << describe(pixel(image, 48, 48));
}

}  // namespace
}  // namespace quib::test
