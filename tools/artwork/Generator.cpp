// Expanding the manifest into jobs and making one job's bytes.
#include "tools/artwork/Generator.h"

#include "tools/artwork/Writers.h"

namespace art {

namespace {

// Turns manifest entries into output files in two steps. expandJobs settles an entry's size and
// file name, giving one job for a plain entry and up to one per language for a localised one.
// makeJob then looks up the job's maker by name and encodes its result as PNG, plain text bytes or
// Ogg. Both append to the caller's problem list and never clear it, so one list can gather the
// problems of a whole run.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

bool isPicture(const ManifestEntry& e) { return e.width != "-"; }

}  // namespace

std::vector<Job> expandJobs(const DataSet& data, std::vector<std::string>& problems) {
  std::vector<Job> jobs;
  for (const ManifestEntry& e : data.manifest) {
    std::string where = "manifest.txt:" + std::to_string(e.line) + ": ";
    int w = 0, h = 0;
    // "ui" has to be tested before isPicture, which accepts anything but "-" and would pass "ui"
    // on to std::stoi, which throws.
    if (e.width == "ui") {
      const UiSheet* s = data.sheet(e.file);
      if (!s) {
        problems.push_back(where + e.file + " has size \"ui\" but no row in ui_sheets.csv");
        continue;
      }
      w = s->width;
      h = s->height;
    } else if (isPicture(e)) {
      w = std::stoi(e.width);
      h = std::stoi(e.height);
    }
    Job base;
    base.width = w;
    base.height = h;
    base.maker = e.maker;
    base.description = e.description;
    base.sheetKey = e.file;
    bool perLanguage = e.file.rfind("text:", 0) == 0 || e.file.find("%s") != std::string::npos;
    if (!perLanguage) {
      base.file = e.file;
      jobs.push_back(base);
      continue;
    }
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      Job j = base;
      j.language = lang;
      if (e.file.rfind("text:", 0) == 0) {
        // If no number follows "text:", id stays -1; the name is then empty and the check below
        // reports a problem for each language.
        int id = -1;
        try {
          id = std::stoi(e.file.substr(5));
        } catch (...) {
        }
        j.file = id >= 0 ? data.text(id, lang) : "";
      } else {
        j.file = replaceAll(e.file, "%s", data.languageCode(lang));
      }
      // A file name from the text table must stay a plain name in the output folder.
      if (j.file.empty() || j.file.find('/') != std::string::npos || j.file.find("..") != std::string::npos) {
        problems.push_back(where + e.file + ": no usable file name for language " + std::to_string(lang));
        continue;
      }
      jobs.push_back(j);
    }
  }
  return jobs;
}

bool makeJob(const DataSet& data, const Job& job, std::vector<uint8_t>& bytes, std::vector<std::string>& problems) {
  const MakerRegistry& reg = makers();
  std::string name;
  MakerContext ctx{data, job, {}};
  // Fills ctx.args in place, so it must run before any maker is called with ctx.
  splitMakerName(job.maker, name, ctx.args);
  // The width alone marks a picture: text and sound makers are looked up only when it stayed 0, as
  // for a "-" entry.
  if (job.width > 0) {
    Canvas c(job.width, job.height);
    auto it = reg.pictures.find(name);
    if (it != reg.pictures.end()) {
      it->second(c, ctx);
    } else {
      problems.push_back(job.file + ": no picture maker \"" + name + "\"");
      float W = static_cast<float>(job.width), H = static_cast<float>(job.height);
      c.fillAll(solid({0.5f, 0.5f, 0.5f, 1}));
      c.fill(capsule({0, 0}, {W, H}, 3), {1, 0, 0, 1});
      c.fill(capsule({W, 0}, {0, H}, 3), {1, 0, 0, 1});
    }
    return encodePng(c.toRgba8(), job.width, job.height, bytes);
  }
  auto text = reg.texts.find(name);
  if (text != reg.texts.end()) {
    std::string s = text->second(ctx);
    bytes.assign(s.begin(), s.end());
    return true;
  }
  auto sound = reg.sounds.find(name);
  if (sound != reg.sounds.end()) {
    int rate = 0;
    // The maker sets rate through the reference, so it has to run before encodeOgg reads it.
    std::vector<float> samples = sound->second(ctx, rate);
    return encodeOgg(samples, rate, bytes);
  }
  problems.push_back(job.file + ": no maker \"" + name + "\"");
  bytes.clear();
  return true;
}

}  // namespace art
