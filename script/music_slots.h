// The four music slots scripts play music through: music[1] to music[4] on
// the script side, slots 0 to 3 here. Each holds one stream of the music
// engine with a three-band equaliser; once per frame syncMusicSlots runs the
// scripts' commands and writes the playback state back into their tables.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "audio/audio_engine.h"

namespace quib {

class ScriptHost;

struct MusicSlot {
  static constexpr int kBands = 3;

  AudioBytes fileData;  // the whole music file, kept for the stream's lifetime
  StreamHandle channel = 0;
  bool playing = false;  // set when playback was started
  float volume = 1;      // last volume set
  std::int32_t durationSeconds = 0;
  std::array<EffectHandle, kBands> equaliser{};  // 80 Hz, 1000 Hz, 8000 Hz
  bool loaded = false;  // a stream exists
  AudioEngine* engine = nullptr;

  void loadAndPlay(const std::string& path);
  void stop();
  void setVolume(float v);
  void seekBy(float seconds);
  void setBandGain(int band, float gain);
  bool isPlaying();
  // Stops and frees the stream and its file.
  void release();
};

struct MusicSlots {
  static constexpr int kCount = 4;

  explicit MusicSlots(AudioEngine& engine);
  ~MusicSlots();  // loaded slots are stopped and freed
  MusicSlots(const MusicSlots&) = delete;
  MusicSlots& operator=(const MusicSlots&) = delete;

  std::array<MusicSlot, kCount> slots;

  MusicSlot& operator[](int index) { return slots[index]; }
  // Frees every stream and restores the defaults (tests).
  void reset();

 private:
  AudioEngine& engine_;
};

// The process-wide slots, on the process-wide engine.
MusicSlots& musicSlots();

// The per-frame step: each slot's command, then its position, length and
// spectrum written back to music[N]. The last step of the script-global
// synchronisation.
void syncMusicSlots(ScriptHost& host, MusicSlots& slots);
void syncMusicSlots(ScriptHost& host);

}  // namespace quib
