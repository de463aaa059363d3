// Every file and folder under a folder with the bytes of each file: what a
// step left, to compare one run of it with another.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace kvl::testing {

// Relative path -> bytes; a folder maps to "<folder>".
inline std::map<std::string, std::string> TreeBytes(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    tree[relative] = entry.is_directory() ? std::string("<folder>") : ReadBytes(entry.path());
  }
  return tree;
}

}  // namespace kvl::testing
