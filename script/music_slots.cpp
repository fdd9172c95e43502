#include "script/music_slots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "script/audio/music_file.h"
#include "script/script_host.h"

namespace quib {

namespace {

constexpr EqualiserBand kDefaultBands[MusicSlot::kBands] = {{80, 6, 0}, {1000, 6, 0}, {8000, 6, 0}};
constexpr int kSpectrumBands = 16;
constexpr int kBinsPerBand = SpectrumAnalyser::kBins / kSpectrumBands;

// Chunks for one slot; every text starts with the slot's "music[N]" prefix.
class SlotChunks {
 public:
  SlotChunks(ScriptHost& host, int number) : host_(host) {
    std::snprintf(prefix_, sizeof prefix_, "music[%d]", number);
  }

  std::string field(const char* name) const { return std::string(prefix_) + "." + name; }
  int number(const char* name) { return host_.getNumber(field(name)); }
  float real(const char* name) { return host_.getFloat(field(name)); }
  std::string text(const char* name) { return host_.getText(field(name)); }
  // Assignments of constants are compiled once and kept.
  void set(const char* assignment) { host_.run(std::string(prefix_) + "." + assignment); }
  // Assignments of changing values are compiled every time.
  template <typename... Values>
  void setValue(const char* format, Values... values) {
    char chunk[256];
    std::snprintf(chunk, sizeof chunk, format, prefix_, values...);
    host_.runOnce(chunk);
  }

 private:
  ScriptHost& host_;
  char prefix_[16];
};

void runCommand(MusicSlot& slot, SlotChunks& chunks, int command) {
  switch (command) {
    case 1:
      slot.loadAndPlay(chunks.text("trackname"));
      chunks.set("cmd=0");
      chunks.set("status=1");
      break;
    case 2:
      // Stays pending until the script says the music plays.
      if (chunks.number("status") != 1) break;
      slot.stop();
      chunks.set("cmd=0");
      chunks.set("status=0");
      break;
    case 3:
      chunks.set("cmd=0");
      slot.setVolume(chunks.real("volume"));
      break;
    case 4:
      chunks.set("cmd=0");
      slot.seekBy(chunks.real("seek"));
      break;
    case 5:
      chunks.set("cmd=0");
      slot.setBandGain(0, chunks.real("bass"));
      break;
    default:
      break;
  }
}

void writeSpectrum(MusicSlot& slot, SlotChunks& chunks) {
  SpectrumAnalyser::Magnitudes magnitudes{};
  slot.engine->spectrum(slot.channel, magnitudes);
  for (int band = 0; band < kSpectrumBands; ++band) {
    float sum = 0;
    for (int k = 0; k < kBinsPerBand; ++k) sum += magnitudes[band * kBinsPerBand + k];
    const float mean = sum / kBinsPerBand;
    if (std::isfinite(mean)) chunks.setValue("%s.fft[%d] = %f", band + 1, static_cast<double>(mean));
  }
}

// Positions and lengths as unsigned 32-bit values, whole seconds truncated.
void writePositions(MusicSlot& slot, SlotChunks& chunks) {
  AudioEngine& engine = *slot.engine;
  const auto position = static_cast<std::uint32_t>(engine.position(slot.channel));
  const auto length = static_cast<std::uint32_t>(engine.length(slot.channel));
  const auto positionSeconds = static_cast<std::int32_t>(engine.bytesToSeconds(slot.channel, position));
  const auto lengthSeconds = static_cast<std::int32_t>(engine.bytesToSeconds(slot.channel, length));
  chunks.setValue("%s.pos_int = %u", position);
  chunks.setValue("%s.pos_seconds = %d", positionSeconds);
  chunks.setValue("%s.dur_int = %u", length);
  chunks.setValue("%s.dur_seconds = %d", lengthSeconds);
  chunks.setValue("%s.time_left_seconds = %d", lengthSeconds - positionSeconds);
  if (length != 0)
    chunks.setValue("%s.pos_percent = %f", static_cast<double>(position) / length * 100.0);
  else
    chunks.set("pos_percent = 0.0");
}

void syncSlot(MusicSlot& slot, SlotChunks& chunks) {
  const int command = chunks.number("cmd");
  if (slot.isPlaying()) {
    const auto position = static_cast<std::int64_t>(slot.engine->position(slot.channel));
    chunks.setValue("%s.time_current=%f", slot.engine->bytesToSeconds(slot.channel, position));
  } else {
    chunks.set("status=0");
  }
  runCommand(slot, chunks, command);
  if (chunks.number("status") == 0) return;
  writeSpectrum(slot, chunks);
  writePositions(slot, chunks);
}

}  // namespace

void MusicSlot::release() {
  if (playing) stop();
  if (loaded) {
    engine->stop(channel);
    engine->freeStream(channel);
  }
  fileData.reset();
  loaded = false;
  channel = 0;
  equaliser = {};
}

void MusicSlot::loadAndPlay(const std::string& path) {
  release();
  std::string error;
  AudioBytes bytes = readMusicFile(path, error);
  if (!bytes) {
    log("music: cannot open \"%s\": %s", path.c_str(), error.c_str());
  } else if (const StreamHandle stream = engine->createStream(bytes, error); stream == 0) {
    log("music: cannot decode \"%s\": %s", path.c_str(), error.c_str());
  } else {
    fileData = std::move(bytes);
    channel = stream;
    const auto length = static_cast<std::int64_t>(engine->length(channel));
    durationSeconds = static_cast<std::int32_t>(engine->bytesToSeconds(channel, length));
    playing = false;
    loaded = true;
    setVolume(volume);
    for (int band = 0; band < kBands; ++band) equaliser[band] = engine->addEqualiser(channel, kDefaultBands[band]);
    for (int band = 0; band < kBands; ++band) setBandGain(band, 0);
  }
  // Without a stream the engine refuses, and the next isPlaying() clears playing.
  if (!playing) {
    engine->play(channel, true);
    playing = true;
  }
}

void MusicSlot::stop() {
  engine->stop(channel);
  playing = false;
}

void MusicSlot::setVolume(float v) {
  volume = v;
  engine->setVolume(channel, v);
}

void MusicSlot::seekBy(float seconds) {
  // Seeking back past the start lands on the start.
  const std::int64_t target =
      engine->secondsToBytes(channel, seconds) + static_cast<std::int64_t>(engine->position(channel));
  engine->setPosition(channel, static_cast<std::uint64_t>(std::max<std::int64_t>(target, 0)));
}

void MusicSlot::setBandGain(int band, float gain) {
  if (band < 0 || band >= kBands) return;
  EqualiserBand settings;
  if (!engine->equaliser(equaliser[band], settings)) return;
  settings.gainDb = gain;
  engine->setEqualiser(equaliser[band], settings);
}

bool MusicSlot::isPlaying() {
  if (!engine->isActive(channel)) {
    playing = false;
    return false;
  }
  return playing;
}

MusicSlots::MusicSlots(AudioEngine& engine) : engine_(engine) { reset(); }

MusicSlots::~MusicSlots() {
  for (MusicSlot& slot : slots) slot.release();
}

void MusicSlots::reset() {
  for (MusicSlot& slot : slots) {
    if (slot.engine) slot.release();
    slot = MusicSlot{};
    slot.engine = &engine_;
  }
}

void syncMusicSlots(ScriptHost& host, MusicSlots& slots) {
  // Without an interpreter every read fails and nothing would happen.
  if (!host.started()) return;
  for (int n = 1; n <= MusicSlots::kCount; ++n) {
    SlotChunks chunks(host, n);
    syncSlot(slots[n - 1], chunks);
  }
}

void syncMusicSlots(ScriptHost& host) { syncMusicSlots(host, musicSlots()); }

MusicSlots& musicSlots() {
  // Built after the engine it uses, so it is destroyed first at process end.
  static MusicSlots slots(audioEngine());
  return slots;
}

}  // namespace quib
