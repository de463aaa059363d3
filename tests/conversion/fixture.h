// Hand-made data folders for the step tests: files of records built field
// by field from the layouts' Field constants, and a step context.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/form_storage.h"
#include "platform/drive.h"
#include "prep/step.h"
#include "records/layout.h"
#include "support/fake_host.h"
#include "support/field_text.h"
#include "support/lines.h"
#include "support/record_builder.h"
#include "support/temp_dir.h"

namespace kvl::conversion::testing {

using kvl::testing::Digits;
using kvl::testing::Lines;
using kvl::testing::Padded;
using kvl::testing::RecordBuilder;
using kvl::testing::Text;

// A drive C: whose data folder has the given subfolders, a fake host and a
// form storage: everything a step needs.
class DataFolder {
 public:
  explicit DataFolder(std::initializer_list<std::string_view> subfolders = {}) : drive_(dir_.path()) {
    std::filesystem::create_directories(folder());
    for (std::string_view s : subfolders) std::filesystem::create_directories(folder() / std::string(s));
  }

  std::filesystem::path folder() const { return dir_.path() / "KVLQM7DPROJECT"; }
  std::filesystem::path Path(std::string_view name) const { return folder() / std::string(name); }

  void WriteFile(std::string_view name, std::string_view bytes) const { kvl::testing::WriteBytes(Path(name), bytes); }
  void WriteRecords(std::string_view name, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    WriteFile(name, bytes);
  }
  std::string ReadFile(std::string_view name) const { return kvl::testing::ReadBytes(Path(name)); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(Path(name)); }
  // The file cut into records of `length` bytes (a short tail included).
  std::vector<std::string> ReadRecords(std::string_view name, int length) const {
    const std::string bytes = ReadFile(name);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(length))
      out.push_back(bytes.substr(at, static_cast<std::size_t>(length)));
    return out;
  }

  prep::StepContext Context() {
    return prep::StepContext(drive_, host_, [this](std::string text) { status_ = std::move(text); });
  }
  void Run(void (*step)(prep::StepContext&, FormStorage&)) {
    prep::StepContext context = Context();
    step(context, form_);
  }

  platform::Drive& drive() { return drive_; }
  kvl::testing::FakeHost& host() { return host_; }
  FormStorage& form() { return form_; }
  const std::string& status() const { return status_; }

 private:
  kvl::testing::TempDir dir_;
  platform::Drive drive_;
  kvl::testing::FakeHost host_;
  FormStorage form_;
  std::string status_ = "Text1";
};

}  // namespace kvl::conversion::testing
