// A drive C: with an empty data folder, for the formats written through
// the drive.
#pragma once

#include <filesystem>
#include <string_view>

#include "formats/files.h"
#include "platform/drive.h"
#include "support/temp_dir.h"

namespace kvl::formats::testing {

struct DataFolder {
  DataFolder() : drive(dir.path()) { std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT"); }

  // The host file of a data-folder file of files.h.
  std::filesystem::path Host(std::string_view file) const {
    return dir.path() / "KVLQM7DPROJECT" / std::string(file.substr(files::kDataFolder.size()));
  }

  kvl::testing::TempDir dir;
  platform::Drive drive;
};

}  // namespace kvl::formats::testing
