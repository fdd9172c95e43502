// Load AVI: the frame a time selects lands in the texture, the same file
// opens once, and files that do not play log one line and draw nothing.
#include <gtest/gtest.h>

#include "gpu/slots.h"
#include "gpu/video_texture.h"
#include "texture_test_support.h"
#include "video_fixtures.h"

namespace quib {
namespace {

using test::OperatorCall;
namespace s = slots::LoadAVI;

// Runs executeLoadAVI through one OperatorCall. Tests put the file in call.text, and run sets only
// the time slot, so the text stays the same across runs until a test changes it.
class LoadAVI : public test::TextureTest {
 protected:
  void run(KTexture& texture, float time) {
    call.setFloat(s::kTime, time);
    // The same texture object is passed on every run, which is what lets a later run find the
    // video opened earlier.
    executeLoadAVI(call.prepare(texture, {}, {}));
  }
  OperatorCall call;
};

// The picture's pixel (x, y), y from the top, read from a texture whose
// first row is the picture's bottom.
test::Texel pictureTexel(const test::TexImage& image, int x, int y) {
  // With height 20, picture row 0 is texture row 19 and picture row 19 is texture row 0.
  return image.at(x, image.height - 1 - y);
}

TEST_F(LoadAVI, TimeChoosesTheFrameAndTheVideoLoops) {
  const int w = 270, h = 20;  // rows of 810 bytes, padded to 812
  call.text = test::embeddedVideo(test::encodeFixture("rawvideo", w, h, 10, false));
  KTexture texture;
  // These settings differ from what the operator leaves behind, so the checks after the loop show
  // that it overrides them.
  texture.mipmap = true;
  texture.filtering = false;
  texture.anisotropy = 3;
  struct Case {
    float time;
    int frame;
  };
  // The expected frames fit 0.04 s per frame: 0.1 s gives 2.5, truncated to frame 2; 0.39 s gives
  // 9; 1.0 s gives 25, which wraps to 5 in a 10-frame video. A negative time gives frame 0, and
  // 0.1 s after the others shows that going back in time decodes the earlier frame again.
  for (const Case c : {Case{0.1f, 2}, Case{0, 0}, Case{-3, 0}, Case{0.39f, 9}, Case{1.0f, 5},
                       Case{0.1f, 2}}) {
    run(texture, c.time);
    ASSERT_NE(texture.glName(), 0u);
    const test::TexImage image = test::read2D(texture);
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (int y : {0, 7, h - 1}) {
      for (int x : {0, 100, w - 1}) {
        const test::Texel t = pictureTexel(image, x, y);
        for (int channel = 0; channel < 3; ++channel) {
          ASSERT_EQ(t[channel], test::patternAt(c.frame, x, y, channel))
              << "time " << c.time << " at " << x << ", " << y;
        }
        // Only the RGB channels follow the pattern; alpha must read 255.
        ASSERT_EQ(t[3], 255);
      }
    }
  }
  EXPECT_TRUE(texture.isVideo);
  // After the runs the texture has linear filtering and no mipmaps or anisotropy, whatever it was
  // set to before, and the GL object's min filter agrees.
  EXPECT_TRUE(texture.filtering);
  EXPECT_FALSE(texture.mipmap);
  EXPECT_EQ(texture.anisotropy, 0);
  EXPECT_EQ(test::texParameter(GL_TEXTURE_2D, texture.glName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(LoadAVI, SameFileOpensOnceAnotherFileReopens) {
  call.text = test::embeddedVideo(test::encodeFixture("mjpeg", 64, 32, 30, true));
  KTexture texture;
  run(texture, 0);
  const KAVI* first = textureVideo(texture);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ready);
  const GLuint name = texture.glName();
  for (float time : {0.2f, 1.0f, 0.04f}) {
    run(texture, time);
    EXPECT_EQ(textureVideo(texture), first);
    EXPECT_EQ(texture.glName(), name);  // the image is replaced, never reallocated
    const KAVI& video = *first;
    // The decoded bits held by the KAVI must show the frame frameForTime picks, taken modulo the
    // 30 frames so that the video loops.
    EXPECT_EQ(test::bandsFrameNumber(video.frameBits().data(), video.rowStride(), 64, 32),
              frameForTime(time, 40) % 30);
  }
  // A different size makes the replacement visible through frameWidth and the texture's width.
  call.text = test::embeddedVideo(test::encodeFixture("mjpeg", 32, 16, 5, true));
  run(texture, 0);
  ASSERT_NE(textureVideo(texture), nullptr);
  EXPECT_EQ(textureVideo(texture)->frameWidth, 32);  // the first video is gone
  EXPECT_EQ(texture.width, 32);
}

TEST_F(LoadAVI, AFileIsKnownByItsPlaceOnlyInAStableBlock) {
  const std::string file = test::embeddedVideo(test::encodeFixture("mjpeg", 16, 16, 2, true));
  KTexture texture;
  const KAVI video(texture, file);
  std::string other = file;
  // With the flag set, the text at the place it was opened from matches. With the flag clear, or
  // at another place, the bytes are compared.
  EXPECT_TRUE(video.openedFrom(file, true));
  EXPECT_TRUE(video.openedFrom(other, false));
  // Flipping one bit in the middle keeps the length, so only comparing the bytes can tell the
  // texts apart.
  other[other.size() / 2] ^= 1;
  EXPECT_FALSE(video.openedFrom(other, false));
  EXPECT_FALSE(video.openedFrom(other, true));  // another place: compared
  // The same storage shifted by one byte is another place and another length, so it does not
  // match.
  EXPECT_FALSE(video.openedFrom(std::string_view(file).substr(1), true));
}

TEST_F(LoadAVI, FilesThatDoNotPlayLogOnceAndDrawNothing) {
  std::string noise(3000, '\0');
  // Deterministic bytes, so the case is the same on every run.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string good = test::encodeFixture("mpeg4", 64, 32, 10, true);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"random bytes", noise},
      {"truncated", good.substr(0, good.size() / 2)},
      {"no frames", test::encodeFixture("mpeg4", 64, 32, 0, true)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    call.text = test::embeddedVideo(c.file);
    KTexture texture;
    test::LogCapture log;
    for (float time : {0.0f, 0.5f, 1.0f}) run(texture, time);
    // One log line for three runs shows that a failed open is not tried again each frame.
    EXPECT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_TRUE(log.contains("failed to open AVI stream from memory.\n")) << c.what;
    EXPECT_EQ(texture.glName(), 0u) << c.what;
    EXPECT_FALSE(texture.hasImage) << c.what;
    // A KAVI still exists after the failure; its ready flag records that the file cannot play.
    ASSERT_NE(textureVideo(texture), nullptr) << c.what;
    EXPECT_FALSE(textureVideo(texture)->ready) << c.what;
  }
}

TEST_F(LoadAVI, NoFileLeavesTheTextureAsItWas) {
  KTexture texture;
  call.text.clear();
  // With an empty text, a fresh texture stays without an image.
  run(texture, 0);
  EXPECT_FALSE(texture.hasImage);
  call.text = test::embeddedVideo(test::encodeFixture("mjpeg", 16, 16, 3, true));
  run(texture, 0);
  const GLuint name = texture.glName();
  ASSERT_NE(name, 0u);
  // A block with data length 0: nothing happens.
  call.text = std::string("\0\0\0\0\0\0\0\0", 8);
  run(texture, 0.1f);
  EXPECT_EQ(texture.glName(), name);
  // The video loaded before is kept, along with its GL name.
  EXPECT_NE(textureVideo(texture), nullptr);
}

}  // namespace
}  // namespace quib
