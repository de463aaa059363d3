#include "download/kvlf1setup20.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "download/download_fixture.h"
#include "jvlink/replay_client.h"

namespace kvl::download {
namespace {

namespace fs = std::filesystem;
using kvl::testing::ReadBytes;
using kvl::testing::WriteBytes;
using Strings = std::vector<std::string>;

// The start form with the replay client: its label says which delivery
// folder is set, a closed chooser changes nothing and shows nothing, and a
// refused folder leaves the one set before.
TEST(KVLF1SETUP20, TheLabelNamesTheDeliveryFolderSet) {
  kvl::testing::TempDir dir;
  kvl::testing::FakeHost host;
  platform::Drive drive(dir.path());
  jvlink::ReplayClient::Places places;
  places.settingsFile = dir.path() / "client.conf";
  places.cacheFolder = dir.path() / "cache";
  const fs::path delivery = dir.path() / "delivery", notes = dir.path() / "notes";
  fs::create_directory(delivery);
  fs::create_directory(notes);
  WriteBytes(delivery / "DA0001.dat", testing::Delivered(testing::Kind("SE"), 's'));
  WriteBytes(notes / "README", "notes\n");
  KVLF1SETUP20 form(host, drive, std::make_unique<jvlink::ReplayClient>(host, places));
  EXPECT_EQ(form.Label1.caption(), "配信フォルダ: 未設定");

  host.chosenFolder = delivery;
  form.Command1.Click();
  EXPECT_EQ(form.Label1.caption(), "配信フォルダ: " + delivery.string());
  host.chosenFolder.reset();
  form.Command1.Click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.refusedSteps(), 0);

  host.chosenFolder = notes;
  form.Command1.Click();
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], "エラーのためJV-Linkの設定に失敗しました。");
  EXPECT_EQ(host.refusedSteps(), 1);
  EXPECT_EQ(form.Label1.caption(), "配信フォルダ: " + delivery.string());
  EXPECT_EQ(ReadBytes(places.settingsFile), "delivery=" + delivery.string() + "\n");
  EXPECT_EQ(form.Text1.text(), "");  // the status box stays the steps' own
}

}  // namespace
}  // namespace kvl::download
