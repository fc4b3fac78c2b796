#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/services/Settings.h"

namespace {

// A flush of 200 keys, half integers and half short strings, the size of a grown-up device's
// settings: check the file it replaces, format, write, fsync, keep the old file, rename,
// directory fsync.
void BM_SettingsFlush200Keys(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "brimzo-bench-settings").string();
  std::filesystem::create_directories(dir);
  bz::Settings settings;
  settings.open(dir + "/settings.txt");
  for (int i = 0; i < 100; ++i) {
    settings.setIntegerForKey("achieve" + std::to_string(i), i * 37);
    settings.setStringForKey("text key " + std::to_string(i), "value with spaces and 한글 " + std::to_string(i));
  }
  for (auto _ : state) {
    settings.setIntegerForKey("playcnt", static_cast<int>(state.iterations()));
    benchmark::DoNotOptimize(settings.flush());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsFlush200Keys)->Unit(benchmark::kMicrosecond);

// Loading the same 200 keys at start-up: read, check every line and the trailer.
void BM_SettingsOpen200Keys(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "brimzo-bench-settings-open").string();
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.txt";
  {
    bz::Settings settings;
    settings.open(path);
    for (int i = 0; i < 100; ++i) {
      settings.setIntegerForKey("achieve" + std::to_string(i), i * 37);
      settings.setStringForKey("text key " + std::to_string(i), "value with spaces and 한글 " + std::to_string(i));
    }
    settings.flush();
  }
  for (auto _ : state) {
    bz::Settings settings;
    benchmark::DoNotOptimize(settings.open(path));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsOpen200Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
