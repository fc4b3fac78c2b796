// The makers named in data/artwork/manifest.txt: picture painters, text writers (plists) and
// sound synthesisers, looked up by name. A maker's name may carry arguments after colons
// ("gem:3", "pill_button:LOG IN"); the part before the first colon selects the maker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/artwork/DataFiles.h"
#include "tools/artwork/Raster.h"

namespace art {

// One concrete output file.
struct Job {
  std::string file;
  int width = 0, height = 0;  // pixels; 0 for files that are not pictures
  std::string maker;
  std::string description;
  int language = -1;     // 0..7 for per-language files
  std::string sheetKey;  // the UI sheet name as the UI tables spell it ("text:3", "wobbletmax_%s.png")
};

struct MakerContext {
  const DataSet& data;
  const Job& job;
  std::vector<std::string> args;  // the maker name's parts after the first colon
  int language() const { return job.language < 0 ? kEnglish : job.language; }
  std::string arg(size_t i, const std::string& fallback = "") const { return i < args.size() ? args[i] : fallback; }
  int argInt(size_t i, int fallback = 0) const;
};

using PictureMaker = std::function<void(Canvas&, const MakerContext&)>;
using TextMaker = std::function<std::string(const MakerContext&)>;
using SoundMaker = std::function<std::vector<float>(const MakerContext&, int& sampleRate)>;

struct MakerRegistry {
  std::map<std::string, PictureMaker> pictures;
  std::map<std::string, TextMaker> texts;
  std::map<std::string, SoundMaker> sounds;
};

const MakerRegistry& makers();

void registerPlayMakers(MakerRegistry& r);
void registerHubMakers(MakerRegistry& r);
void registerUiSheetMakers(MakerRegistry& r);
void registerParticleMakers(MakerRegistry& r);
void registerSoundMakers(MakerRegistry& r);

// "gem:3" -> {"gem", {"3"}}.
void splitMakerName(const std::string& maker, std::string& name, std::vector<std::string>& args);

// Pixels per design point of every picture.
constexpr float kScale = 2.0f;

}  // namespace art
