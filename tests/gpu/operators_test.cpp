/*
 * Runs the GPU texture operators through test::OperatorCall and checks the KTexture each one
 * leaves behind. GL Texture uploads a bitmap or shares an input texture, and takes the binding
 * parameters either way. GL CubeMap builds a cube only from six bitmaps of equal side. GL
 * SetTransform shares exactly one input and sets the atlas and matrix. GL TexturePNG decodes a PNG
 * from an embedded file block, and helpers below build that block and the PNG bytes. A final test
 * checks that registerGpuOperators fills both the registry and outputKinds.
 */
#include <fstream>
#include <iterator>

#include "engine/catalog.h"
#include "engine/output.h"
#include "gpu/register.h"
#include "gpu/slots.h"
#include "gpu/texture_operators.h"
#include "platform/png_file.h"
#include "support/temp_dir.h"
#include "texture_test_support.h"

namespace quib {
namespace {

using test::Pixel;
using test::Texel;

// Packs four 8-bit channels into one word with alpha highest, so argb(255, 0, 51, 255) is
// 0xFF0033FF. Values above 255 would spill into the neighbouring channel.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

class GLTextureOp : public test::TextureTest {
 protected:
  void SetUp() override {
    test::TextureTest::SetUp();
    call.setInt(slots::GLTexture::kFiltering, 1);
    call.setInt(slots::GLTexture::kBlend, 7);
    call.setInt(slots::GLTexture::kMappingChannel, 0);
    call.setInt(slots::GLTexture::kWrapS, 2);
    call.setInt(slots::GLTexture::kWrapT, 4);
    call.setInt(slots::GLTexture::kEyeSpace, 1);
    // Green 51 and blue 255 read back as 0.2 and 1.0 in borderColor, as expectBindingParameters
    // checks.
    call.values[slots::GLTexture::kBorderColor] = argb(255, 0, 51, 255);
    // Alpha 0 and red 255 are checked as blendColor 0.0 and 1.0.
    call.values[slots::GLTexture::kBlendColor] = argb(0, 255, 0, 0);
  }
  // Confirms that the values SetUp put in the call reached the texture. Filtering is set but not
  // checked here.
  void expectBindingParameters(const KTexture& t) {
    EXPECT_EQ(t.blend, 7);
    EXPECT_EQ(t.mappingChannel, 0);
    EXPECT_EQ(t.wrapS, 2);
    EXPECT_EQ(t.wrapT, 4);
    EXPECT_TRUE(t.eyeSpace);
    EXPECT_FLOAT_EQ(t.borderColor[1], 0.2f);
    EXPECT_FLOAT_EQ(t.borderColor[2], 1.0f);
    EXPECT_FLOAT_EQ(t.borderColor[3], 1.0f);
    EXPECT_FLOAT_EQ(t.blendColor[0], 1.0f);
    EXPECT_FLOAT_EQ(t.blendColor[3], 0.0f);
  }
  test::OperatorCall call;
};

TEST_F(GLTextureOp, UploadsTheFirstBitmapAndTakesTheBindingParameters) {
  call.setInt(slots::GLTexture::kMipMap, 1);
  call.setInt(slots::GLTexture::kAnisotropy, 4);
  call.setInt(slots::GLTexture::kHDR, 1);
  auto first = test::solidBitmap(8, {1, 0, 0, 1});
  auto second = test::solidBitmap(8, {0, 1, 0, 1});
  KTexture out;
  // Set beforehand so the test can see the upload clear it.
  out.isRenderTarget = true;
  executeGLTexture(call.prepare(out, {first.get(), second.get()}, {}));
  ASSERT_TRUE(out.hasImage);
  EXPECT_EQ(out.width, 8);
  EXPECT_TRUE(out.mipmap);
  EXPECT_TRUE(out.hdr);
  EXPECT_EQ(out.anisotropy, 4);
  EXPECT_FALSE(out.isRenderTarget);
  // A red texel shows the first bitmap was uploaded, not the green second one.
  EXPECT_EQ(test::read2D(out).at(3, 3), (Texel{255, 0, 0, 255}));
  expectBindingParameters(out);
}

TEST_F(GLTextureOp, SharesTheFirstTextureWhenThereIsNoBitmap) {
  auto bitmap = test::solidBitmap(4, {0, 0, 1, 1});
  KTexture input;
  input.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
  // Set on the input so the test can see the share carry it over to the output.
  input.atlasX = 2;
  {
    KTexture out;
    executeGLTexture(call.prepare(out, {}, {&input}));
    EXPECT_EQ(out.glName(), input.glName());
    EXPECT_EQ(out.atlasX, 2);
    expectBindingParameters(out);
    // 1 is what a fresh KTexture holds, as the no-input test also shows.
    EXPECT_EQ(input.blend, 1);  // the input keeps its own settings
  }
  // The GL texture survives the output's destruction because the input still holds it.
  EXPECT_TRUE(glIsTexture(input.glName()));
}

TEST_F(GLTextureOp, WithoutInputLeavesTheOutputAlone) {
  KTexture out;
  executeGLTexture(call.prepare(out, {}, {}));
  EXPECT_FALSE(out.hasImage);
  // With neither a bitmap nor a texture given, even blend keeps its default. GL CubeMap, by
  // contrast, sets blend without an image.
  EXPECT_EQ(out.blend, 1);
}

class GLCubeMapOp : public test::TextureTest {
 protected:
  void SetUp() override {
    test::TextureTest::SetUp();
    call.setInt(slots::GLCubeMap::kBlend, 3);
    call.setInt(slots::GLCubeMap::kFiltering, 1);
    // Face i gets red i/5, so only the sixth bitmap is fully red.
    for (int i = 0; i < 6; ++i) faces.push_back(test::solidBitmap(4, {i / 5.0f, 0, 0, 1}));
  }
  // Returns raw pointers to the first count faces; the vector keeps ownership.
  std::vector<Bitmap*> facePointers(int count) {
    std::vector<Bitmap*> p;
    for (int i = 0; i < count; ++i) p.push_back(faces[i].get());
    return p;
  }
  test::OperatorCall call;
  std::vector<std::unique_ptr<Bitmap>> faces;
};

TEST_F(GLCubeMapOp, EvaluatedTwiceLeavesOneTextureAlive) {
  KTexture out;
  executeGLCubeMap(call.prepare(out, facePointers(6), {}));
  const GLuint first = out.glName();
  ASSERT_TRUE(glIsTexture(first));
  EXPECT_EQ(out.target, GLenum(GL_TEXTURE_CUBE_MAP));
  EXPECT_EQ(out.blend, 3);
  test::TexImage minusZ =
      test::readTexImage(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, first);
  // Red 255 on −Z shows that the sixth bitmap becomes that face.
  EXPECT_EQ(minusZ.at(0, 0)[0], 255);

  executeGLCubeMap(call.prepare(out, facePointers(6), {}));
  // Nothing else shared the first cube, so the second evaluation deletes it and makes a new one.
  EXPECT_NE(out.glName(), first);
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_TRUE(glIsTexture(out.glName()));
}

TEST_F(GLCubeMapOp, KeepsAPreviousTextureThatIsShared) {
  KTexture out;
  executeGLCubeMap(call.prepare(out, facePointers(6), {}));
  KTexture consumer;
  // Because consumer now shares the first cube, re-evaluating must keep that cube alive.
  consumer.shareFrom(out);
  const GLuint first = out.glName();
  executeGLCubeMap(call.prepare(out, facePointers(6), {}));
  EXPECT_TRUE(glIsTexture(first));
  EXPECT_EQ(consumer.glName(), first);
}

TEST_F(GLCubeMapOp, OtherThanSixBitmapsOnlySetsBlend) {
  KTexture out;
  executeGLCubeMap(call.prepare(out, facePointers(5), {}));
  EXPECT_FALSE(out.hasImage);
  EXPECT_EQ(out.blend, 3);
}

TEST_F(GLCubeMapOp, FacesOfDifferentSidesAreRefusedWithALogLine) {
  test::LogCapture logs;
  // Face 4 becomes 8 wide while the others stay 4.
  faces[4]->allocate(8);
  KTexture out;
  executeGLCubeMap(call.prepare(out, facePointers(6), {}));
  EXPECT_FALSE(out.hasImage);
  EXPECT_TRUE(logs.contains("GL CubeMap"));
}

class GLSetTransformOp : public test::TextureTest {
 protected:
  void SetUp() override {
    test::TextureTest::SetUp();
    auto bitmap = test::solidBitmap(4, {1, 1, 1, 1});
    input.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
    call.setVector(slots::GLSetTransform::kPosition, 0.5f, 0, 0);
    call.setVector(slots::GLSetTransform::kScale, 1, 1, 1);
    call.setInt(slots::GLSetTransform::kUVAtlasSizeX, 4);
    call.setInt(slots::GLSetTransform::kUVAtlasSizeY, 0);
    call.setInt(slots::GLSetTransform::kUVIndex, 5);
  }
  test::OperatorCall call;
  KTexture input;
};

TEST_F(GLSetTransformOp, SharesTheInputOnceAndSetsAtlasAndTransform) {
  KTexture out;
  executeGLSetTransform(call.prepare(out, {}, {&input}));
  EXPECT_EQ(out.glName(), input.glName());
  EXPECT_EQ(out.atlasX, 4);
  // A UV atlas size of 0 in Y arrives as 1.
  EXPECT_EQ(out.atlasY, 1);
  EXPECT_EQ(out.atlasIndex, 5);
  EXPECT_EQ(out.matrix.t.x, 0.5f);

  // Later evaluations keep the image they shared first.
  KTexture other;
  auto bitmap = test::solidBitmap(4, {0, 0, 0, 1});
  other.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
  call.setInt(slots::GLSetTransform::kUVAtlasSizeX, 0xFFFFFFFF);  // unsigned: far above 1
  executeGLSetTransform(call.prepare(out, {}, {&other}));
  EXPECT_EQ(out.glName(), input.glName());
  // The atlas parameters still update on later evaluations. 0xFFFFFFFF stays far above 1 and is
  // not turned into 1 the way 0 was.
  EXPECT_NE(out.atlasX, 1);
}

TEST_F(GLSetTransformOp, NeedsExactlyOneTextureInput) {
  KTexture out;
  auto bitmap = test::solidBitmap(4, {1, 1, 1, 1});
  // Neither a bitmap input nor two texture inputs counts as one texture. The output therefore
  // keeps its default atlas of 1 and zero translation.
  executeGLSetTransform(call.prepare(out, {bitmap.get()}, {}));
  executeGLSetTransform(call.prepare(out, {}, {&input, &input}));
  EXPECT_FALSE(out.hasImage);
  EXPECT_EQ(out.atlasX, 1);
  EXPECT_EQ(out.matrix.t.x, 0.0f);
}

// The File parameter's block: name length, name, data length D, then D
// bytes of which the operator uses the first D - 1.
std::string embeddedFile(const std::string& name, const std::string& data) {
  // Lengths are written as 4 raw bytes in host byte order. D counts the NUL appended here, so 64
  // data bytes give D = 65.
  std::string block;
  auto int32 = [&block](int32_t v) { block.append(reinterpret_cast<const char*>(&v), 4); };
  int32(static_cast<int32_t>(name.size()));
  block += name;
  int32(static_cast<int32_t>(data.size() + 1));
  block += data;
  block += '\0';
  return block;
}

// A w x h PNG whose top-left pixel is red and the rest blue.
std::string pngBytes(int w, int h) {
  RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i + 2] = 255;
    image.pixels[i + 3] = 255;
  }
  // Pixel 0 is switched from blue to red.
  image.pixels[0] = 255;
  image.pixels[2] = 0;
  // A folder of its own: tests running side by side must not share a file.
  const test::TempDir dir;
  const std::string path = dir.file("image.png");
  // A failed write only marks the test; the bytes read back would then be empty or stale.
  EXPECT_TRUE(writePNG(path, image));
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class GLTexturePNGOp : public test::TextureTest {
 protected:
  void SetUp() override {
    test::TextureTest::SetUp();
    call.setInt(slots::GLTexturePNG::kMipMap, 1);
    call.setInt(slots::GLTexturePNG::kBlend, 0);
    call.setInt(slots::GLTexturePNG::kMappingChannel, 1);
    call.setInt(slots::GLTexturePNG::kWrapS, 1);
    call.setInt(slots::GLTexturePNG::kFiltering, 0);
  }
  test::OperatorCall call;
};

TEST_F(GLTexturePNGOp, UploadsThePNGAtItsOwnSizeWithoutMipmaps) {
  call.text = embeddedFile("logo.png", pngBytes(6, 3));
  KTexture out;
  executeGLTexturePNG(call.prepare(out, {}, {}));
  ASSERT_TRUE(out.hasImage);
  EXPECT_EQ(out.width, 6);
  EXPECT_EQ(out.height, 3);
  // Mipmaps stay off even though SetUp asks for them.
  EXPECT_FALSE(out.mipmap);
  EXPECT_FALSE(out.filtering);
  EXPECT_EQ(out.componentType, GLenum(GL_UNSIGNED_BYTE));
  EXPECT_EQ(out.blend, 0);
  EXPECT_EQ(out.wrapS, 1);
  test::TexImage img = test::read2D(out);
  // In read2D's rows, 2 is the top of three. The PNG's red top-left therefore appears at (0, 2),
  // and the bottom-right at (5, 0) is blue.
  EXPECT_EQ(img.at(0, 2), (Texel{255, 0, 0, 255}));  // top-left stays on top
  EXPECT_EQ(img.at(5, 0), (Texel{0, 0, 255, 255}));
}

TEST_F(GLTexturePNGOp, BadFilesLeaveTheTextureWithoutImage) {
  const std::string png = pngBytes(4, 4);
  std::string shortBlock = embeddedFile("a.png", png);
  shortBlock.resize(shortBlock.size() - 10);  // D promises more than the block holds
  std::string corrupt = png;
  corrupt.resize(png.size() / 2);
  struct Case {
    const char* what;
    std::string block;
    bool logged;
  };
  const Case cases[] = {{"empty block", "", true},
                        {"short block", shortBlock, true},
                        {"no data", std::string("\5\0\0\0a.png\0\0\0\0", 13), false},
                        {"not a PNG", embeddedFile("a.png", std::string(64, 'x')), true},
                        {"truncated PNG", embeddedFile("a.png", corrupt), true}};
  for (const Case& c : cases) {
    test::LogCapture logs;
    call.text = c.block;
    KTexture out;
    executeGLTexturePNG(call.prepare(out, {}, {}));
    EXPECT_FALSE(out.hasImage) << c.what;
    // Blend stays 1 although SetUp sets it to 0, so a failed load applies none of the parameters.
    EXPECT_EQ(out.blend, 1) << c.what;
    EXPECT_EQ(!logs.lines.empty(), c.logged) << c.what;
  }
}

TEST(GpuRegistration, BindsEveryTextureOperatorAndTheTextureMaker) {
  OperatorRegistry registry;
  // outputKinds is reset before registering so the check sees only what registerGpuOperators set.
  // It is reset again at the end so later tests do not see it.
  registry.build();
  outputKinds().reset();
  EXPECT_TRUE(registerGpuOperators(registry));
  EXPECT_EQ(outputKinds().texture, &makeKTexture);
  EXPECT_EQ(registry.at(registry.findClass("GL Texture")).execute, &executeGLTexture);
  EXPECT_EQ(registry.at(registry.findClass("GL SetTransform")).execute, &executeGLSetTransform);
  // SelectGLTex is registered but runs executeNothing.
  EXPECT_EQ(registry.at(registry.findClass("SelectGLTex")).execute, &executeNothing);
  outputKinds().reset();
}

}  // namespace
}  // namespace quib
