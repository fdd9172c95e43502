// --record: the player renders offline and encodes its frames and music;
// the file is read back with the same libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "app/recorder.h"
#include "engine/document.h"
#include "support/audio/audio_fixtures.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

// opened turns true only once the stream information has been read; the fields of a missing stream
// stay zero.
struct FileSummary {
  bool opened = false;
  int width = 0, height = 0;
  int videoPackets = 0;
  bool hasAudio = false;
  double audioSeconds = 0;
  double audioPower = 0;  // mean square of the decoded samples
};

// Despite the name, this returns the sum of the squares over every channel of a planar float
// frame; summarise divides it.
double meanSquare(const AVFrame* frame) {
  double sum = 0;
  const int channels = frame->ch_layout.nb_channels;
  for (int c = 0; c < channels; ++c) {
    const auto* samples = reinterpret_cast<const float*>(frame->extended_data[c]);
    for (int i = 0; i < frame->nb_samples; ++i) sum += samples[i] * samples[i];
  }
  return sum;
}

// Opens the file with libavformat, reads the video size, counts the video packets and decodes the
// best audio stream to measure its length and power.
FileSummary summarise(const std::string& path) {
  FileSummary s;
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return s;
  // From here on, every return closes the input context.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format(
      raw, [](AVFormatContext* c) { avformat_close_input(&c); });
  if (avformat_find_stream_info(raw, nullptr) < 0) return s;
  s.opened = true;
  // av_find_best_stream gives a negative index when no stream of that type exists, so those
  // branches are skipped.
  const int video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (video >= 0) {
    s.width = raw->streams[video]->codecpar->width;
    s.height = raw->streams[video]->codecpar->height;
  }
  AVCodecContext* decoder = nullptr;
  if (audio >= 0) {
    s.hasAudio = true;
    const AVCodec* codec = avcodec_find_decoder(raw->streams[audio]->codecpar->codec_id);
    decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, raw->streams[audio]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int64_t decoded = 0;
  double power = 0;
  while (av_read_frame(raw, packet) >= 0) {
    if (packet->stream_index == video) ++s.videoPackets;
    // Audio packets are decoded only when a decoder was opened and accepted the packet; every
    // frame it returns adds its sample count.
    if (packet->stream_index == audio && decoder && avcodec_send_packet(decoder, packet) >= 0) {
      while (avcodec_receive_frame(decoder, frame) >= 0) {
        if (frame->format == AV_SAMPLE_FMT_FLTP) power += meanSquare(frame);
        decoded += frame->nb_samples;
      }
    }
    av_packet_unref(packet);
  }
  if (decoder) {
    // The length is samples over the rate: 22050 samples at 44100 Hz gives 0.5 s.
    s.audioSeconds = static_cast<double>(decoded) / decoder->sample_rate;
    // Divides the summed squares by twice the sample count, which is the mean square per sample
    // over two channels.
    s.audioPower = decoded > 0 ? power / static_cast<double>(decoded * 2) : 0;
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  return s;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the built playerquib as a separate process and skips the test when that binary is absent.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = std::string(QUIB_BUILD_DIR) + "/playerquib";
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "playerquib is not built";
  }
  // A fill document whose setup script starts a one-second tone in slot 1.
  std::string writeDocument(bool withMusic) {
    RawDocument doc;
    RawNode fill;
    fill.label = "fill";
    fill.className = "Fill";
    fill.slots = {0, 0xFF336699};
    doc.nodes.push_back(fill);
    doc.hasRoot = true;
    if (withMusic) {
      test::ToneSpec tone;
      tone.seconds = 2;
      const std::vector<uint8_t> bytes = test::encodeTone(tone);
      const std::string wav = dir.write("tone.wav", std::string(bytes.begin(), bytes.end()));
      // The script makes a four-entry music table, sets the first track to the WAV path inside a
      // long bracket string, and sets its cmd to 1.
      doc.setupScript1 =
          "music = {}; for i = 1, 4 do music[i] = {cmd = 0, status = 0, fft = {}} end "
          "music[1].trackname = [[" + wav + "]] music[1].cmd = 1";
    }
    return dir.write("doc.quib", complement(serializeDocument(doc)));
  }
  // Runs inside the temporary folder with DISPLAY and WAYLAND_DISPLAY unset and with --headless.
  // Output goes to out.txt and err.txt there, and stdin is /dev/null. The result is the exit code,
  // or -1 when the process did not exit normally.
  int run(const std::string& args) {
    const std::string command = "cd '" + dir.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                binary + "' --headless " + args + " >out.txt 2>err.txt </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string binary;
  test::TempDir dir;
};

// 30 frames at the default 1/60 s step must give 0.5 s of audio that holds the tone, and stderr
// must report the last frame.
TEST_F(Recording, ThirtyFramesOfTheWindowSizeWithTheMusicInStep) {
  const std::string doc = writeDocument(true);
  ASSERT_EQ(run("-w 160 -h 96 --frames 30 --record rec.mp4 " + doc), 0) << readFile(dir.file("err.txt"));
  const FileSummary s = summarise(dir.file("rec.mp4"));
  ASSERT_TRUE(s.opened);
  EXPECT_EQ(s.width, 160);
  EXPECT_EQ(s.height, 96);
  EXPECT_EQ(s.videoPackets, 30);
  ASSERT_TRUE(s.hasAudio);
  EXPECT_NEAR(s.audioSeconds, 30.0 / 60, 0.05);  // 1/60 s a frame unless a step is given
  EXPECT_GT(s.audioPower, 0.01) << "the tone is not in the recording";
  EXPECT_NE(readFile(dir.file("err.txt")).find("frame 30 of 30"), std::string::npos);
}

// 10 frames at 0.1 s make 1.0 s of audio; the recording carries an audio track even without music.
TEST_F(Recording, TheFixedStepSetsTheRecordingsPace) {
  const std::string doc = writeDocument(false);
  ASSERT_EQ(run("-w 64 -h 64 --frames 10 --fixed-step 0.1 --record rec.mkv " + doc), 0);
  const FileSummary s = summarise(dir.file("rec.mkv"));
  ASSERT_TRUE(s.opened);
  EXPECT_EQ(s.videoPackets, 10);
  EXPECT_NEAR(s.audioSeconds, 1.0, 0.05);
  EXPECT_LT(s.audioPower, 1e-6);  // no music: silence
}

TEST_F(Recording, AnUnwritablePathEndsWithCode1AndSaysWhy) {
  const std::string doc = writeDocument(false);
  // The cases are a folder that cannot be written, a relative folder that does not exist, and an
  // extension with no known format; each must exit with 1 and explain on stderr.
  for (const char* target : {"/proc/no-such-dir/rec.mp4", "no-such-folder/rec.mp4", "rec.unknownformat"}) {
    EXPECT_EQ(run(std::string("--frames 2 --record ") + target + " " + doc), 1) << target;
    EXPECT_NE(readFile(dir.file("err.txt")).find("Cannot record to"), std::string::npos) << target;
  }
}

// The per-frame sample counts must add up to the rounded total. At 0.033333 s a frame gets about
// 1469.985 samples, so 301 frames sum to llround(442465.58) = 442466, whereas 1470 every frame
// would give 442470.
TEST(RecordingAudio, SamplesPerFrameNeverDrift) {
  struct Case {
    double step;
    int frames;
  };
  for (const Case c : {Case{1.0 / 60, 600}, Case{0.033333, 301}, Case{0.04, 25}}) {
    int64_t total = 0;
    for (int n = 0; n < c.frames; ++n) total += audioSamplesForFrame(n, c.step, 44100);
    EXPECT_EQ(total, std::llround(c.frames * c.step * 44100)) << c.step;
  }
}

}  // namespace
}  // namespace quib
