// A data folder for the category form: expanded runs written by hand (blank
// but for the fields a test sets, with a usable date, time and course by
// default), the surface lists, and a state with a fake host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "category/category_state.h"
#include "formats/ex_record.h"
#include "formats/item_record.h"
#include "platform/drive.h"
#include "prep/step.h"
#include "support/fake_host.h"
#include "support/field_text.h"
#include "support/temp_dir.h"

namespace kvl::category::testing {

namespace ex = formats::ex;
namespace item = formats::item;

using kvl::testing::FieldText;
using kvl::testing::Put;
using kvl::testing::Text;

// A turf run of 2014-01-05 at racecourse "05", 1600 m in 1:35.0, the last 3
// furlongs in 34.5, 0.5 seconds behind; `changes` replace fields.
inline std::string ExRun(std::initializer_list<FieldText> changes = {}) {
  std::string r(static_cast<std::size_t>(ex::kLength), ' ');
  r.replace(r.size() - 2, 2, "\r\n");
  const FieldText defaults[] = {
      {ex::kRaceYear, "2014"},      {ex::kRaceMonthDay, "0105"}, {ex::kRacecourseCode, "05"},
      {ex::kTrackCode, "10"},       {ex::kDistance, "1600"},     {ex::kFinishTime, "1350"},
      {ex::kHorseLast3FurlongTime, "345"}, {ex::kTimeDifference, "+005"}, {ex::kAbnormalityCode, "0"},
  };
  for (const FieldText& f : defaults) Put(r, f.field, f.text);
  for (const FieldText& f : changes) Put(r, f.field, f.text);
  return r;
}

inline std::string IdList(std::initializer_list<std::string_view> ids) {
  std::string s;
  for (std::string_view id : ids) s += "\"" + std::string(id) + "\"\r\n";
  return s;
}

struct FactorTargets {
  std::string_view agari = "5000000", pace = "5000000", soha = "5000000";
};

// A factor record: every factor "1" but those `values` sets.
inline std::string FactorRecord(const std::map<int, std::string>& values = {}, FactorTargets t = {}) {
  item::Buffer b{};
  item::Fill(b, item::kAgariTarget, t.agari);
  item::Fill(b, item::kPaceTarget, t.pace);
  item::Fill(b, item::kSohaTarget, t.soha);
  for (int p = 1; p <= item::kFactorCount; ++p) {
    const auto it = values.find(p);
    item::Fill(b, item::ItemField(p), it == values.end() ? "1" : it->second);
  }
  item::Fill(b, item::kRecordEnd, "\r\n");
  return std::string(b.data(), b.size());
}

class CategoryFolder {
 public:
  CategoryFolder() : drive(dir.path()), state(drive) {
    for (const char* sub : {"", "UMAGOTOEXSETUP", "OPTION1N"})
      std::filesystem::create_directories(dir.path() / "KVLQM7DPROJECT" / sub);
  }
  std::filesystem::path Path(std::string_view relative) const { return dir.path() / "KVLQM7DPROJECT" / relative; }
  void Write(std::string_view relative, std::string_view bytes) const { kvl::testing::WriteBytes(Path(relative), bytes); }
  std::string Read(std::string_view relative) const { return kvl::testing::ReadBytes(Path(relative)); }
  bool Exists(std::string_view relative) const { return std::filesystem::exists(Path(relative)); }

  void Horse(std::string_view id, const std::vector<std::string>& runs) const {
    std::string bytes;
    for (const std::string& r : runs) bytes += r;
    Write("UMAGOTOEXSETUP/" + std::string(id) + "EX.dat", bytes);
  }

  // A surface's model ("Siba", "Dirt", "Shog") of no categories: its totals
  // file holds `totals`, its other files are empty.
  void EmptyModel(std::string_view surface, std::string_view totals) const {
    const std::string s(surface);
    Write("OPTION1N/QA1" + s + "TotalData201401N2018.dat", totals);
    for (const char* f : {"ItemCategory", "ItemCategoryCount"}) Write("OPTION1N/" + s + f + "201401N2018.dat", "");
    for (const char* f : {"Agari", "Pace", "Soha"}) Write("OPTION1N/QA1" + s + f + "WeightData201401N2018.dat", "");
  }

  // The factor records of a surface's file ("SIBA", "DIRT", "SHOG").
  std::vector<std::string> Items(std::string_view surface) const {
    const std::string bytes = Read(std::string(surface) + "ITEM201401N2018.dat");
    EXPECT_EQ(bytes.size() % item::kLength, 0u);
    std::vector<std::string> records;
    for (std::size_t at = 0; at + item::kLength <= bytes.size(); at += item::kLength)
      records.push_back(bytes.substr(at, item::kLength));
    return records;
  }

  prep::StepContext Context() {
    return prep::StepContext(drive, host, [this](std::string text) { status = std::move(text); });
  }

  kvl::testing::TempDir dir;
  platform::Drive drive;
  kvl::testing::FakeHost host;
  std::string status;
  CategoryState state;
};

}  // namespace kvl::category::testing
