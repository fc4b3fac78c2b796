// The generator's steps: the manifest made into concrete files, and each file made.
#pragma once

#include <string>
#include <vector>

#include "tools/artwork/Makers.h"

namespace art {

// Every file the manifest asks for: per-language entries become one job per language, "ui ui"
// sizes come from the UI sheet table. Entries that cannot be expanded become problems.
std::vector<Job> expandJobs(const DataSet& data, std::vector<std::string>& problems);

// The bytes of one job's file. An unknown maker still gives a file (a grey picture with a red
// cross, a short blip, an empty plist) so the game finds something, and adds a problem.
bool makeJob(const DataSet& data, const Job& job, std::vector<uint8_t>& bytes, std::vector<std::string>& problems);

}  // namespace art
