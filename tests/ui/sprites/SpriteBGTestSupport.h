// A picture for the background sprite's tests: 4 x 4 pixels of green at half opacity, written to
// a fresh folder that becomes the only resource root.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

namespace spritebg_test {

inline constexpr const char* kHalfClearPicture = "half_clear.png";

inline std::string writePictures(const std::string& prefix) {
  const std::string dir = ::testing::TempDir() + prefix + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {0, 255, 0, 128});
  bz::Image image;
  EXPECT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), 4, 4));
  EXPECT_TRUE(image.saveToPng(dir + kHalfClearPicture));
  bz::FileUtils::shared().setResourceRoots({dir});
  return dir;
}

}  // namespace spritebg_test
