// The market-transaction lines: the HS check over a file of the input's
// bytes (no input: no file), and the line cutter over each of its lines.
//
// Properties: the check counts the lines as the line reader defines them
// (CR LF or a lone LF; a last line without an end counts), keeps the last
// line and its fields, shows no message and leaves the file as it was; the
// cut of a line gives each field at its place, the ten characters of the
// breeding numbers included, and the fields put together are the line's
// first 200 bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "download/hs_check.h"
#include "download/kvlf1setup20.h"
#include "fuzz_check.h"
#include "records/hs.h"
#include "support/fake_host.h"
#include "support/scripted_client.h"

namespace {

namespace fs = std::filesystem;
namespace hs = kvl::records::hs;

std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> out;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
  }
  return out;
}

void CheckCut(std::string_view line, const kvl::records::FieldList& fields) {
  KVL_CHECK(fields.size() == static_cast<std::size_t>(hs::kFieldCount));
  std::string joined;
  for (const std::string_view f : fields) joined += f;
  KVL_CHECK(joined == line.substr(0, hs::kLength));
  auto at = [&](kvl::records::Field field) {
    const auto offset = static_cast<std::size_t>(field.offset);
    return offset < line.size() ? line.substr(offset, static_cast<std::size_t>(field.width)) : std::string_view();
  };
  KVL_CHECK(fields[hs::kHorseIdField] == at(hs::kHorseId));
  KVL_CHECK(fields[hs::FieldNumber(hs::kSireBreedingNumber)] == at(hs::kSireBreedingNumber));
  KVL_CHECK(fields[hs::FieldNumber(hs::kDamBreedingNumber)] == at(hs::kDamBreedingNumber));
  KVL_CHECK(fields[hs::kSaleCodeField] == at(hs::kSaleCode));
  KVL_CHECK(fields[hs::kSaleNameField] == at(hs::kSaleName));
  KVL_CHECK(fields[hs::kSaleAgeField] == at(hs::kSaleAge));
  KVL_CHECK(fields[hs::kSalePriceField] == at(hs::kSalePrice));
  KVL_CHECK(fields[hs::kRecordEndField] == at(hs::kRecordEnd));
  if (line.size() >= static_cast<std::size_t>(hs::kDamBreedingNumber.end()))
    KVL_CHECK(fields[hs::FieldNumber(hs::kDamBreedingNumber)].size() == 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path driveC = [] {
    const fs::path p = kvl::fuzz::Scratch() / "drive_c";
    fs::create_directories(p / "KVLQM7DPROJECT");
    return p;
  }();
  const fs::path file = driveC / "KVLQM7DPROJECT" / "HS20200101.dat";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  if (size == 0) {
    fs::remove(file, ec);
  } else {
    kvl::testing::WriteBytes(file, bytes);
  }

  kvl::platform::Drive drive(driveC);
  kvl::testing::FakeHost host;
  kvl::testing::ScriptedClient client;
  kvl::download::KVLF1SETUP20 form(host, drive, client);
  form.HsLineCount = -5;
  kvl::download::HsCheck(form);

  const std::vector<std::string_view> lines = Lines(bytes);
  KVL_CHECK(host.messages.empty());
  KVL_CHECK(form.HsLineCount == static_cast<std::int32_t>(lines.size()));
  KVL_CHECK(size == 0 ? !fs::exists(file) : kvl::testing::ReadBytes(file) == bytes);
  if (!lines.empty()) {
    KVL_CHECK(form.HsLine == lines.back());
    CheckCut(form.HsLine, form.HsFields);
    for (const std::string_view f : form.HsFields)
      KVL_CHECK(f.empty() ||
                (f.data() >= form.HsLine.data() && f.data() + f.size() <= form.HsLine.data() + form.HsLine.size()));
  }

  kvl::records::FieldList fields;
  for (const std::string_view line : lines) {
    kvl::records::CutHsRecord(line, fields);
    CheckCut(line, fields);
  }
  return 0;
}
