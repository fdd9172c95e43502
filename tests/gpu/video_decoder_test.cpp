// Decoding videos from memory: the byte streams, frame choice by time,
// exact frames from raw video, and seeking in compressed video.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gpu/video_decoder.h"
#include "gpu/video_ffmpeg.h"
#include "gpu/video_memory_io.h"
#include "gpu/video_texture.h"
#include "video_fixtures.h"

namespace quib {
namespace {

TEST(MemoryInput, ReadsAreShortAtTheEnd) {
  // With ten bytes, a read of 4 comes first. A seek to 2 before the end gives 8, so the read of 16
  // that follows returns only the last 2.
  const std::string bytes = "0123456789";
  MemoryInput in(bytes);
  uint8_t buffer[16] = {};
  EXPECT_EQ(in.read(buffer, 4), 4);
  EXPECT_EQ(in.seek(-2, kSeekEnd), 8);
  EXPECT_EQ(in.read(buffer, 16), 2);
  EXPECT_EQ(buffer[0], '8');
  EXPECT_EQ(buffer[1], '9');
  EXPECT_EQ(in.read(buffer, 16), 0);
  // A negative count reads nothing.
  EXPECT_EQ(in.read(buffer, -5), 0);
  // A seek past the end is allowed and returns the new position.
  EXPECT_EQ(in.seek(100, kSeekSet), 100);  // past the end: reads give nothing
  EXPECT_EQ(in.read(buffer, 1), 0);
}

TEST(MemoryInput, SeeksAreCheckedIn64Bits) {
  const std::string bytes(10, 'x');
  struct Case {
    int64_t from, offset;
    int origin;
    int64_t result, positionAfter;
  };
  // An offset of int64 max must be refused rather than overflow when added to the position or the
  // size. A refused seek returns -1 and leaves the position unchanged: from 4, an offset of -5
  // stays at 4. Origin 7 is refused the same way.
  const int64_t big = std::numeric_limits<int64_t>::max();
  for (const Case c : {Case{0, 3, kSeekSet, 3, 3}, Case{4, 3, kSeekCur, 7, 7},
                       Case{4, -4, kSeekCur, 0, 0}, Case{4, -5, kSeekCur, -1, 4},
                       Case{0, 0, kSeekEnd, 10, 10}, Case{0, -10, kSeekEnd, 0, 0},
                       Case{0, -11, kSeekEnd, -1, 0}, Case{5, big, kSeekCur, -1, 5},
                       Case{0, big, kSeekEnd, -1, 0}, Case{3, 1, 7, -1, 3}}) {
    MemoryInput in(bytes);
    in.seek(c.from, kSeekSet);
    EXPECT_EQ(in.seek(c.offset, c.origin), c.result) << c.from << " " << c.offset << " " << c.origin;
    EXPECT_EQ(in.position(), c.positionAfter);
  }
}

TEST(MemoryInput, LibraryContextReadsSizeAndSeeksFromTheEnd) {
  const std::string bytes = "abcdefgh";
  MemoryInput in(bytes);
  IoHolder io = memoryReader(in);
  // The adapter can fail to be created, so it is checked before use.
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(avio_size(io.get()), 8);
  // The library turns an offset from the end into one from the start.
  EXPECT_EQ(avio_seek(io.get(), avio_size(io.get()) - 3, SEEK_SET), 5);
  EXPECT_EQ(avio_r8(io.get()), 'f');
  uint8_t buffer[8] = {};
  // Only two bytes remain after the 'f', and afterwards feof is set.
  EXPECT_EQ(avio_read(io.get(), buffer, 8), 2);  // short, and honest about it
  EXPECT_TRUE(avio_feof(io.get()));
}

TEST(MemoryOutput, WritesGrowAndSeeksPatch) {
  MemoryOutput out;
  const uint8_t abc[] = {'a', 'b', 'c'};
  out.write(abc, 3);
  // Seeking to 5 and writing there leaves zeros at 3 and 4. Then -6 from the end of 6 bytes is
  // position 0, where 'c' overwrites the first 'a'.
  out.seek(5, kSeekSet);
  out.write(abc, 1);
  out.seek(-6, kSeekEnd);
  out.write(abc + 2, 1);
  EXPECT_EQ(out.bytes(), std::string("cbc\0\0a", 6));
}

TEST(FrameForTime, TruncatesInDoubleAndClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float seconds, msPerFrame;
    int64_t frame;
  };
  // The frame is seconds times 1000 / msPerFrame, truncated, so 0.1 s at 40 ms is 2.5 and gives 2.
  // A negative or NaN time gives 0. A zero, negative or NaN frame time falls back to 24 frames a
  // second (1 s gives 24, 2.5 s gives 60). A huge time clamps to int64 max.
  for (const Case c : {Case{0.1f, 40, 2}, Case{3.0f, 40, 75}, Case{0.0399f, 40, 0},
                       Case{-1, 40, 0}, Case{nan, 40, 0}, Case{1, 0, 24}, Case{1, -5, 24},
                       Case{1, nan, 24}, Case{2.5f, 0, 60}, Case{1e30f, 40, std::numeric_limits<int64_t>::max()},
                       Case{36000, 40, 900000}}) {
    EXPECT_EQ(frameForTime(c.seconds, c.msPerFrame), c.frame) << c.seconds << " " << c.msPerFrame;
  }
}

// Rows of the decoder's layout (bottom first, padded to 4 bytes).
struct FrameBuffer {
  int32_t w, h, stride;
  std::vector<uint8_t> bytes;
  FrameBuffer(int32_t width, int32_t height)
      : w(width), h(height), stride((width * 3 + 3) & ~3), bytes(static_cast<size_t>(stride) * height) {}
  // Picture row y, counted from the top, is buffer row h - 1 - y.
  const uint8_t* pictureRow(int32_t y) const { return bytes.data() + static_cast<int64_t>(h - 1 - y) * stride; }
};

TEST(VideoDecoder, RawFramesArriveExactlyInAnyOrder) {
  const int32_t w = 270, h = 30;  // rows of 810 bytes, padded to 812
  // Ten frames of the exact pattern, in raw video so every byte can be compared.
  const std::string file = test::encodeFixture("rawvideo", w, h, 10, false);
  VideoDecoder decoder;
  std::string why;
  ASSERT_EQ(decoder.open(file, why), VideoDecoder::OpenResult::kOpened) << why;
  EXPECT_EQ(decoder.width(), w);
  EXPECT_EQ(decoder.height(), h);
  EXPECT_EQ(decoder.frameCount(), 10);
  EXPECT_DOUBLE_EQ(decoder.msPerFrame(), 40.0);
  FrameBuffer buffer(w, h);
  // Frames are asked out of order, repeated and back to 0, so each result must not depend on what
  // was decoded before.
  for (int32_t frame : {0, 1, 2, 9, 3, 3, 8, 0}) {
    ASSERT_TRUE(decoder.frame(frame, buffer.bytes.data(), buffer.stride)) << frame;
    for (int32_t y : {0, 1, h / 2, h - 1}) {
      for (int32_t x : {0, 1, 137, w - 1}) {
        for (int c = 0; c < 3; ++c) {
          ASSERT_EQ(buffer.pictureRow(y)[x * 3 + c], test::patternAt(frame, x, y, c))
              << "frame " << frame << " at " << x << ", " << y << " channel " << c;
        }
      }
    }
  }
  // Frame 10 is one past the last of 10 and -1 is before the first, so both must fail.
  EXPECT_FALSE(decoder.frame(10, buffer.bytes.data(), buffer.stride));
  EXPECT_FALSE(decoder.frame(-1, buffer.bytes.data(), buffer.stride));
}

class CompressedSeeking : public ::testing::TestWithParam<const char*> {};

TEST_P(CompressedSeeking, JumpsLandOnTheFrameAsked) {
  const int32_t w = 128, h = 48;
  // 60 band frames with a keyframe every 12. The requests hit keyframes (0, 12, 24, 48), frames
  // just after them, frames just before them (11, 47) and backward jumps.
  const std::string file = test::encodeFixture(GetParam(), w, h, 60, true, 12);
  VideoDecoder decoder;
  std::string why;
  ASSERT_EQ(decoder.open(file, why), VideoDecoder::OpenResult::kOpened) << why;
  ASSERT_EQ(decoder.frameCount(), 60);
  FrameBuffer buffer(w, h);
  for (int32_t frame : {0, 1, 2, 3, 30, 31, 5, 59, 12, 11, 13, 40, 39, 0, 47, 48, 24}) {
    ASSERT_TRUE(decoder.frame(frame, buffer.bytes.data(), buffer.stride)) << frame;
    // The bands survive lossy coding, so the number read from the middle row must be the frame
    // asked for, and position() must report the same frame.
    EXPECT_EQ(test::bandsFrameNumber(buffer.bytes.data(), buffer.stride, w, h), frame);
    EXPECT_EQ(decoder.position(), frame);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CompressedSeeking, ::testing::Values("mpeg4", "mjpeg"));

TEST(VideoDecoder, RefusesWhatIsNotAVideo) {
  std::string noise(4096, '\0');
  // A fixed seed gives the same noise on every run, with the top byte of each step of the linear
  // congruential sequence filling one char.
  uint32_t x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  const std::string file = test::encodeFixture("mpeg4", 64, 32, 5, true);
  struct Case {
    const char* what;
    std::string bytes;
    VideoDecoder::OpenResult result;
  };
  // Empty input, a short header and a half file must all be refused as not a video, while a
  // well-formed file with zero frames gets its own result.
  const Case cases[] = {
      {"random bytes", noise, VideoDecoder::OpenResult::kNotAVideo},
      {"nothing", "", VideoDecoder::OpenResult::kNotAVideo},
      {"header cut short", file.substr(0, 100), VideoDecoder::OpenResult::kNotAVideo},
      {"cut in half", file.substr(0, file.size() / 2), VideoDecoder::OpenResult::kNotAVideo},
      {"no frames", test::encodeFixture("mpeg4", 64, 32, 0, true),
       VideoDecoder::OpenResult::kNoFrames},
  };
  for (const Case& c : cases) {
    VideoDecoder decoder;
    std::string why;
    EXPECT_EQ(decoder.open(c.bytes, why), c.result) << c.what;
    // Every refusal must also give a reason in why.
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace quib
