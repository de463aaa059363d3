// Statistics and ride files written into a test's data folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cases.h"
#include "records/layout.h"

namespace kvl::alternatives::testing {

// A blank record of `length` bytes ending in CR LF, with the fields given.
inline std::string Record(int length, std::initializer_list<std::pair<records::Field, std::string_view>> fields) {
  std::string record(static_cast<std::size_t>(length), ' ');
  record.replace(record.size() - 2, 2, "\r\n");
  for (const auto& [field, text] : fields) {
    std::string padded(text);
    padded.resize(static_cast<std::size_t>(field.width), ' ');
    record.replace(static_cast<std::size_t>(field.offset), padded.size(), padded);
  }
  return record;
}

class StatsTest : public CaseTest {
 protected:
  StatsTest() { std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT" / "OPTION1N"); }

  // Writes the records as the file of that path below KVLQM7DPROJECT ("OPTION1N/STALLION.dat").
  void File(const std::string& path, const std::vector<std::string>& records) {
    const std::filesystem::path file = dir.path() / "KVLQM7DPROJECT" / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& r : records) out << r;
  }
  bool Exists(const std::string& path) const { return std::filesystem::exists(dir.path() / "KVLQM7DPROJECT" / path); }
};

}  // namespace kvl::alternatives::testing
