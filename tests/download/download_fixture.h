// A drive with the data folder, a host, a scripted client and the start form,
// and delivered records of any kind for the download tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "download/kvlf1setup20.h"
#include "records/kinds.h"
#include "support/fake_host.h"
#include "support/scripted_client.h"
#include "support/temp_dir.h"

namespace kvl::download::testing {

// A delivered record: `kind`, then a filler that varies with `mark` so that
// records can be told apart, CR LF at the end.
inline std::string Delivered(std::string_view kind, int length, char mark) {
  std::string record(static_cast<std::size_t>(length), mark);
  record.replace(0, kind.size(), kind);
  for (std::size_t i = 3; i + 2 < record.size(); i += 7) record[i] = static_cast<char>('0' + i % 10);
  record.replace(record.size() - 2, 2, "\r\n");
  return record;
}

inline std::string Delivered(const records::StoredKind& kind, char mark) {
  return Delivered(kind.kind, kind.layout->deliveredLength, mark);
}

inline const records::StoredKind& Kind(std::string_view kind) { return *records::FindStoredKind(kind); }

class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() : drive(dir.path()), form(host, drive, client) {
    std::filesystem::create_directory(Folder());
  }

  std::filesystem::path Folder() const { return dir.path() / "KVLQM7DPROJECT"; }
  std::filesystem::path Raw(std::string_view kind) const { return Folder() / (std::string(kind) + "20200101.dat"); }
  std::filesystem::path Hs() const { return Raw("HS"); }
  std::string RawBytes(std::string_view kind) const { return kvl::testing::ReadBytes(Raw(kind)); }

  // Opens a download of `readCount` files of which `downloadCount` are
  // still to download.
  void Opens(std::int32_t readCount, std::int32_t downloadCount = 0) {
    client.opens.push_back({0, readCount, downloadCount});
  }

  kvl::testing::TempDir dir;
  platform::Drive drive;
  kvl::testing::FakeHost host;
  kvl::testing::ScriptedClient client;
  KVLF1SETUP20 form;
};

}  // namespace kvl::download::testing
