// brimzo_artgen: draws every placeholder picture, writes the particle and frame lists and
// synthesises the sounds the manifest names, into one output folder.
//
//   brimzo_artgen --data DIR --out DIR [--jobs N] [--only FILE] [--strict] [--list]
//
// Problems in the data (a bad line, an unknown maker) are reported and cost only their file;
// with --strict they make the exit status 1, which the tests use.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/artwork/Generator.h"
#include "tools/artwork/TextDraw.h"
#include "tools/artwork/Writers.h"

int main(int argc, char** argv) {
  std::string dataDir = "data", outDir = "assets/iphonehd", only;
  int threads = 4;
  bool strict = false, list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--data") dataDir = value();
    else if (a == "--out") outDir = value();
    else if (a == "--only") only = value();
    else if (a == "--jobs") threads = std::max(1, std::min(32, std::atoi(value().c_str())));
    else if (a == "--strict") strict = true;
    else if (a == "--list") list = true;
    else {
      std::fprintf(stderr, "usage: %s --data DIR --out DIR [--jobs N] [--only FILE] [--strict] [--list]\n", argv[0]);
      return 2;
    }
  }
  art::DataSet data;
  if (!art::loadDataSet(dataDir, data)) {
    std::fprintf(stderr, "brimzo_artgen: cannot read the manifest under %s\n", dataDir.c_str());
    return 1;
  }
  std::vector<std::string> problems = data.problems;
  std::vector<art::Job> jobs = art::expandJobs(data, problems);
  if (list) {
    for (const art::Job& j : jobs) std::printf("%s\n", j.file.c_str());
    return 0;
  }
  if (!only.empty()) {
    std::vector<art::Job> kept;
    for (const art::Job& j : jobs)
      if (j.file == only) kept.push_back(j);
    jobs.swap(kept);
  }
  // Biggest pictures first, so the last thread to finish is not stuck with a large one.
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const art::Job& a, const art::Job& b) { return a.width * a.height > b.width * b.height; });

  std::atomic<size_t> next{0};
  std::mutex lock;
  int failed = 0;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      std::vector<uint8_t> bytes;
      std::vector<std::string> mine;
      bool ok = art::makeJob(data, jobs[i], bytes, mine) && art::writeIfChanged(outDir + "/" + jobs[i].file, bytes);
      std::lock_guard<std::mutex> g(lock);
      if (!ok) {
        ++failed;
        problems.push_back(jobs[i].file + ": could not be made or written");
      }
      problems.insert(problems.end(), mine.begin(), mine.end());
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();

  std::sort(problems.begin(), problems.end());
  for (const std::string& p : problems) std::fprintf(stderr, "brimzo_artgen: %s\n", p.c_str());
  std::printf("brimzo_artgen: %zu files in %s\n", jobs.size(), outDir.c_str());
  if (failed) return 1;
  return strict && !problems.empty() ? 1 : 0;
}
