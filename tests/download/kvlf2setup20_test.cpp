/*
 * Checks the progress form that polls the client while files are downloaded. Load takes
 * DownloadCount from the start form and starts the timer; a tick then asks the client for its
 * status and moves the bar and label, closing the form when it is done or has failed. The result
 * goes back through the start form's DialogResult: 0 after polling has ended, -1 after a cancel.
 * The tests call Load, Tick and Click themselves.
 */
#include "download/kvlf2setup20.h"

#include <gtest/gtest.h>

#include "download_fixture.h"

namespace kvl::download {
namespace {

using Strings = std::vector<std::string>;

// Records whether the poll timer was still running when a message opened.
class WatchingHost : public kvl::testing::FakeHost {
 public:
  // Takes the timer's state at the moment a box would be on the screen, when a running timer could
  // poll again.
  void MessageBox(const std::string& text) override {
    FakeHost::MessageBox(text);
    if (watched) timerRanDuringMessage = watched->enabled();
  }
  // Not owned. Null watches nothing; a test with its own form has to point it at that form's
  // timer.
  platform::Timer* watched = nullptr;
  bool timerRanDuringMessage = false;
};

class ProgressFormTest : public ::testing::Test {
 protected:
  ProgressFormTest() : drive(dir.path()), start(host, drive, client), progress(host, start) {
    host.watched = &progress.Timer1;
  }
  // Load reads DownloadCount, so it is set first.
  void Show(std::int32_t downloadCount) {
    start.DownloadCount = downloadCount;
    start.DialogResult = 0;
    progress.Load();
  }

  // The order matters: start is built from host, drive and client, and progress from start.
  kvl::testing::TempDir dir;
  platform::Drive drive;
  WatchingHost host;
  kvl::testing::ScriptedClient client;
  KVLF1SETUP20 start;
  KVLF2SETUP20 progress;
};

TEST_F(ProgressFormTest, LoadingSetsTheBarAndStartsTheTimer) {
  EXPECT_EQ(progress.caption(), "KVLF2C:ダウンロード");
  EXPECT_EQ(progress.Label1.caption(), "Label1");
  Show(345);
  EXPECT_EQ(progress.ProgressBar1.min(), 0.0f);
  EXPECT_EQ(progress.ProgressBar1.max(), 345.0f);
  EXPECT_EQ(progress.ProgressBar1.value(), 0.0f);
  EXPECT_EQ(progress.Timer1.interval(), 10);
  EXPECT_TRUE(progress.Timer1.enabled());
  // Loading asks the client nothing; the first status call comes with the first tick.
  EXPECT_TRUE(client.calls.empty());
}

// One poll per case: what the bar and label show and whether the form closed.
TEST_F(ProgressFormTest, EachPollShowsTheFilesDone) {
  struct Case {
    std::int32_t downloadCount;
    std::int32_t status;
    float bar;
    const char* label;
    bool closed;
  };
  const std::vector<Case> cases = {
      {1, 1, 1, "1 / 1", true},
      {3, 0, 0, "0 / 3", false},
      {345, 12, 12, "12 / 345", false},
      // More files than announced: done, the bar at its end.
      {2, 5, 2, "5 / 2", true},
      // Beyond 16 bits.
      {40000, 39999, 39999, "39999 / 40000", false},
      {40000, 40000, 40000, "40000 / 40000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvl::testing::FakeHost fresh;
    KVLF2SETUP20 form(fresh, start);
    start.DownloadCount = c.downloadCount;
    // 7 is a marker: it turns to 0 when the form closes as done and stays while files are
    // outstanding.
    start.DialogResult = 7;
    form.Load();
    client.status = {c.status};
    form.Timer1.Tick();
    EXPECT_EQ(form.ProgressBar1.value(), c.bar);
    EXPECT_EQ(form.Label1.caption(), c.label);
    EXPECT_EQ(form.closed(), c.closed);
    EXPECT_EQ(start.DialogResult, c.closed ? 0 : 7);
    EXPECT_TRUE(fresh.messages.empty());
  }
}

TEST_F(ProgressFormTest, AFailureStatusStopsPollingAndCloses) {
  struct Case {
    kvl::testing::ScriptedClient::Code status;
    const char* message;
  };
  // A status call that cannot be made has no code, so its message ends right after "RC=".
  for (const Case& c : {Case{-201, "ダウンロード失敗。RC=-201"}, Case{std::nullopt, "ダウンロード失敗。RC="}}) {
    SCOPED_TRACE(c.message);
    host.messages.clear();
    KVLF2SETUP20 form(host, start);
    host.watched = &form.Timer1;
    start.DownloadCount = 3;
    start.DialogResult = 0;
    form.Load();
    client.status = {c.status};
    form.Timer1.Tick();
    EXPECT_EQ(host.messages, Strings{c.message});
    EXPECT_FALSE(host.timerRanDuringMessage);
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(start.DialogResult, 0);
    // The timer is off by now, so this tick makes no second status call.
    form.Timer1.Tick();
    EXPECT_EQ(client.Count("Status"), 1u);
    client.calls.clear();
  }
}

TEST_F(ProgressFormTest, CancelStopsTheDownload) {
  // The form closes with -1 whichever result the client's cancel gives.
  for (bool made : {true, false}) {
    KVLF2SETUP20 form(host, start);
    start.DownloadCount = 3;
    start.DialogResult = 0;
    form.Load();
    client.cancels = {made};
    client.calls.clear();
    // The cancel button answers while the set-up download holds the busy guard.
    platform::BusyScope busy(host);
    form.Command1.Click();
    EXPECT_EQ(client.calls, Strings{"Cancel"});
    EXPECT_EQ(start.DialogResult, -1);
    EXPECT_TRUE(form.closed());
    EXPECT_FALSE(form.Timer1.enabled());
  }
}

TEST_F(ProgressFormTest, ANegativeCountKeepsTheBarInRange) {
  Show(-4);
  EXPECT_LE(progress.ProgressBar1.min(), progress.ProgressBar1.max());
  // 0 files done is already more than -4, so the first poll ends the download.
  client.status = {0};
  progress.Timer1.Tick();
  EXPECT_TRUE(progress.closed());
  EXPECT_EQ(progress.ProgressBar1.value(), 0.0f);
}

}  // namespace
}  // namespace kvl::download
