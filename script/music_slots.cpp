/*
 * Manages music slots that each hold at most one stream on the audio engine. loadAndPlay releases
 * the previous stream, reads the file, creates a stream, keeps the file bytes alongside it,
 * reapplies the slot's volume and adds the equaliser bands at zero gain. MusicSlots owns the
 * slots, gives each one the engine, and releases them on reset and destruction. musicSlots() is
 * the one shared instance.
 */
#include "script/music_slots.h"

#include <algorithm>

#include "engine/log.h"
#include "audio/music_file.h"

namespace quib {

namespace {

// These settings are copied into each band when a stream loads; setBandGain later changes only
// gainDb.
constexpr EqualiserBand kDefaultBands[MusicSlot::kBands] = {{80, 6, 0}, {1000, 6, 0}, {8000, 6, 0}};

}  // namespace

// The stream is stopped and freed before its file data is dropped. Channel and equaliser handles
// then go back to zero and empty.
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
    // The bytes are moved into the slot only once a stream exists, so a failed load keeps nothing.
    fileData = std::move(bytes);
    channel = stream;
    const auto length = static_cast<std::int64_t>(engine->length(channel));
    // The length in bytes is converted to seconds and truncated to whole seconds.
    durationSeconds = static_cast<std::int32_t>(engine->bytesToSeconds(channel, length));
    playing = false;
    loaded = true;
    // The volume survives release, so the stored value is reapplied to the new channel.
    setVolume(volume);
    for (int band = 0; band < kBands; ++band) equaliser[band] = engine->addEqualiser(channel, kDefaultBands[band]);
    // Gains are zeroed only after every band has been added.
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
  // The offset in seconds is converted to bytes and added to the current byte position. For
  // example, at 2 s a seekBy(-5) gives a negative target, which is clamped to 0.
  engine->setPosition(channel, static_cast<std::uint64_t>(std::max<std::int64_t>(target, 0)));
}

void MusicSlot::setBandGain(int band, float gain) {
  if (band < 0 || band >= kBands) return;
  EqualiserBand settings;
  // Without a loaded stream the handle does not resolve and nothing changes.
  if (!engine->equaliser(equaliser[band], settings)) return;
  settings.gainDb = gain;
  engine->setEqualiser(equaliser[band], settings);
}

bool MusicSlot::isPlaying() {
  // The playing flag is trusted only while the engine reports the channel as active.
  if (!engine->isActive(channel)) {
    playing = false;
    return false;
  }
  return playing;
}

// reset() runs here so every slot carries this engine before first use.
MusicSlots::MusicSlots(AudioEngine& engine) : engine_(engine) { reset(); }

MusicSlots::~MusicSlots() {
  for (MusicSlot& slot : slots) slot.release();
}

void MusicSlots::reset() {
  for (MusicSlot& slot : slots) {
    // A slot's engine is null only before its first reset, so nothing is released on that first
    // pass.
    if (slot.engine) slot.release();
    slot = MusicSlot{};
    slot.engine = &engine_;
  }
}

MusicSlots& musicSlots() {
  // Built after the engine it uses, so it is destroyed first at process end.
  static MusicSlots slots(audioEngine());
  return slots;
}

}  // namespace quib
