/*
 * Clicks through the fetch program's start form and its modal progress dialog, and checks
 * captions, messages, the calls made on the client and the file written. A click on Command2
 * returns only after the dialog has closed, so a timer, connected before the click, works the
 * dialog from inside the nested event loop. The fixture's tests script the client's answers; the
 * last test runs the replay client on real files.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/window.h"
#include "download/kvlf1setup20.h"
#include "jvlink/replay_client.h"
#include "support/qt_app.h"
#include "support/scripted_client.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

using Strings = std::vector<std::string>;

// The form holds on to drive, client and host, so they are declared before it and outlive it.
class KvlfetchWindowTest : public ::testing::Test {
 protected:
  KvlfetchWindowTest() : drive(dir.path()), host("kvlfetch"), form(host, drive, client) {
    kvl::testing::TestApp();
    std::filesystem::create_directory(dir.path() / "KVLQM7DPROJECT");
    window = host.ShowMain(form);
  }
  QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }
  std::string Text1() { return window->findChild<QPlainTextEdit*>("Text1")->toPlainText().toStdString(); }
  // Calls `onProgress` at each tick while the progress dialog is the modal window.
  void WhileProgressShown(std::function<void(QWidget&)> onProgress) {
    // The callback is copied into the connection and keeps ticking after this function returns.
    // The tests' callbacks refer to their local variables, so the click must come in the same
    // scope. The name check skips message boxes.
    QObject::connect(&poll_, &QTimer::timeout, [onProgress] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal->objectName() == "KVLF2SETUP20") onProgress(*modal);
    });
    poll_.start(5);
  }

  kvl::testing::TempDir dir;
  platform::Drive drive;
  kvl::testing::ScriptedClient client;
  WindowHost host;
  download::KVLF1SETUP20 form;
  QWidget* window = nullptr;

 private:
  // Declared last and so destroyed first: no tick can come while the form or the host is being
  // torn down.
  QTimer poll_;
};

TEST_F(KvlfetchWindowTest, ShowsTheStartForm) {
  EXPECT_EQ(window->windowTitle().toStdString(), "KVLF1C：メイン");
  const Strings captions = {"設定", "2013年1月1日セットアップ", "HSチェック"};
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = Button(window, ("Command" + std::to_string(i + 1)).c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text().toStdString(), captions[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(Text1(), "");
}

// A long delivery path in the label is cut in the middle, not a window
// wider than the screen; the tooltip holds it whole.
TEST_F(KvlfetchWindowTest, ALongLabelNeitherWidensTheWindowNorIsLost) {
  // Measured before the long caption is set, to compare with afterwards.
  const int width = window->minimumSizeHint().width();
  const std::string path = "配信フォルダ: /" + std::string(400, 'd') + "/end";
  form.Label1.SetCaption(path);
  QApplication::processEvents();
  auto* label = window->findChild<QLabel*>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(window->minimumSizeHint().width(), width);
  EXPECT_LT(label->text().size(), static_cast<qsizetype>(path.size()));
  EXPECT_EQ(label->toolTip().toStdString(), path);
  // A caption that fits again must also clear the tooltip, or the old path would linger there.
  form.Label1.SetCaption("配信フォルダ: /d");
  QApplication::processEvents();
  EXPECT_EQ(label->text().toStdString(), "配信フォルダ: /d");
  EXPECT_EQ(label->toolTip().toStdString(), "");
}

TEST_F(KvlfetchWindowTest, TheProgressDialogCancels) {
  client.opens.push_back({0, 3, 2});
  // The status stays at 0 of 2, so the download never finishes by itself and the dialog stays
  // until it is cancelled.
  client.defaultStatus = 0;
  std::string title, label;
  bool startFormTookInput = true;
  WhileProgressShown([&](QWidget& progress) {
    title = progress.windowTitle().toStdString();
    label = progress.findChild<QLabel*>("Label1")->text().toStdString();
    startFormTookInput = Button(window, "Command3")->isEnabled();
    // Cancels only once the label shows the count, so the title and label checked below come from
    // a dialog that is filled in.
    if (label == "0 / 2") QTest::mouseClick(Button(&progress, "Command1"), Qt::LeftButton);
  });
  QTest::mouseClick(Button(window, "Command2"), Qt::LeftButton);
  EXPECT_EQ(title, "KVLF2C:ダウンロード");
  EXPECT_EQ(label, "0 / 2");
  EXPECT_FALSE(startFormTookInput);
  EXPECT_EQ(client.Count("Cancel"), 1u);
  // A cancelled download must not go on to reading, yet the start form still ends with "終了".
  EXPECT_EQ(client.Count("JVRead"), 0u);
  EXPECT_EQ(form.DialogResult, -1);
  EXPECT_EQ(Text1(), "終了");
  EXPECT_TRUE(Button(window, "Command3")->isEnabled());
}

// The last run's "終了" is gone while the next set-up runs, and the start
// form's line names the set-up.
TEST_F(KvlfetchWindowTest, ASetupShowsAnEmptyStatusBoxAndItsLine) {
  // Stands for the end of an earlier run.
  form.Text1.SetText("終了");
  client.opens.push_back({0, 3, 2});
  client.defaultStatus = 0;
  // The marker tells a dialog that was never polled from a status box that was really empty.
  std::string status = "(not shown)", line;
  // If the line never appears, the dialog is still cancelled after ten seconds; the test then
  // fails on its checks instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  WhileProgressShown([&](QWidget& progress) {
    if (status == "(not shown)") status = Text1();
    // Whole, also where the narrow window cuts it.
    const QLabel* shown = window->findChild<QLabel*>("progressLine", Qt::FindDirectChildrenOnly);
    line = (shown->toolTip().isEmpty() ? shown->text() : shown->toolTip()).toStdString();
    if (!line.empty() || std::chrono::steady_clock::now() > deadline)
      QTest::mouseClick(Button(&progress, "Command1"), Qt::LeftButton);
  });
  QTest::mouseClick(Button(window, "Command2"), Qt::LeftButton);
  EXPECT_EQ(status, "");
  // Cancelled at the first tick that shows the line, while the elapsed time is still 0 seconds.
  EXPECT_EQ(line, "2013年1月1日セットアップ 0 秒");
  EXPECT_EQ(Text1(), "終了");
  EXPECT_EQ(window->findChild<QLabel*>("progressLine", Qt::FindDirectChildrenOnly)->text().toStdString(), "");
}

// Escape leaves the download running; Return on the focused キャンセル cancels.
TEST_F(KvlfetchWindowTest, TheProgressDialogCancelsOnlyByItsButton) {
  client.opens.push_back({0, 3, 2});
  client.defaultStatus = 0;
  // Below zero means Escape has not been sent. The first tick sends it and raises the count to 0;
  // ticks 1 and 2 find the dialog still open, and tick 3 presses Return.
  int ticksAfterEscape = -1;
  WhileProgressShown([&](QWidget& progress) {
    QPushButton* cancel = Button(&progress, "Command1");
    if (ticksAfterEscape < 0) {
      cancel->setFocus();
      QTest::keyClick(cancel, Qt::Key_Escape);
    }
    if (++ticksAfterEscape == 3) QTest::keyClick(cancel, Qt::Key_Return);
  });
  QTest::mouseClick(Button(window, "Command2"), Qt::LeftButton);
  // An Escape that closed the dialog would leave 0 here, and a Return that did not would let the
  // count run past 3.
  EXPECT_EQ(ticksAfterEscape, 3);
  EXPECT_EQ(client.Count("Cancel"), 1u);
  EXPECT_EQ(client.Count("JVRead"), 0u);
  EXPECT_EQ(form.DialogResult, -1);
}

TEST_F(KvlfetchWindowTest, AFailedDownloadShowsItsCodeAndReads) {
  // Must exist before the click, because the message box is modal and would wait for an answer.
  kvl::testing::MessageBoxAnswerer answers;
  client.opens.push_back({0, 1, 2});
  // Successive polls give 0, 1 and then the error code, which the message repeats.
  client.status = {0, 1, -201};
  std::string record(555, 's');
  record.replace(0, 2, "SE");
  // The record is 555 bytes long, so the line end takes its last two, at 553 and 554.
  record.replace(553, 2, "\r\n");
  client.reads = {kvl::testing::ScriptedClient::Record(record)};
  QTest::mouseClick(Button(window, "Command2"), Qt::LeftButton);
  EXPECT_EQ(answers.texts, Strings{"ダウンロード失敗。RC=-201"});
  // The failed download is reported, but what the client has is still read and stored.
  EXPECT_EQ(kvl::testing::ReadBytes(dir.path() / "KVLQM7DPROJECT" / "SE20200101.dat"), record);
  EXPECT_EQ(Text1(), "終了");
}

TEST_F(KvlfetchWindowTest, AFailedSettingsDialogSaysSo) {
  kvl::testing::MessageBoxAnswerer answers;
  // One result for each click: the first succeeds silently, the second fails and shows the
  // message.
  client.settings = {0, -1};
  QTest::mouseClick(Button(window, "Command1"), Qt::LeftButton);
  EXPECT_TRUE(answers.texts.empty());
  QTest::mouseClick(Button(window, "Command1"), Qt::LeftButton);
  EXPECT_EQ(answers.texts, Strings{"エラーのためJV-Linkの設定に失敗しました。"});
}

// The replay client fetches on its own thread while the progress form polls
// it: the bar moves on between ticks and the form takes its cancel click.
TEST(KvlfetchWindow, TheProgressFormFollowsTheFetch) {
  kvl::testing::TestApp();
  kvl::testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "KVLQM7DPROJECT");
  std::filesystem::create_directory(dir.path() / "delivery");
  std::string record(555, 's');
  record.replace(0, 2, "SE");
  record.replace(553, 2, "\r\n");
  constexpr int kFiles = 6;
  for (int i = 0; i < kFiles; ++i) kvl::testing::WriteBytes(dir.path() / "delivery" / ("SE" + std::to_string(i)), record);
  jvlink::ReplayClient::Places places;
  places.settingsFile = dir.path() / "client.conf";
  places.deliveryOverride = dir.path() / "delivery";
  places.cacheFolder = dir.path() / "cache";
  jvlink::ReplayClient::Tuning tuning;
  // A slow download: each file takes a while.
  tuning.afterFetchStep = [](const std::atomic<bool>& stopping) {
    // Waits at least 40 ms in steps of 2 and looks at the stop flag between them, so a cancel is
    // not held up for long.
    for (int i = 0; i < 20 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  platform::Drive drive(dir.path());
  WindowHost host("kvlfetch");
  auto client = std::make_unique<jvlink::ReplayClient>(host, places, tuning);
  // The form takes over the client; host and drive are only referred to and must outlive the form.
  download::KVLF1SETUP20 form(host, drive, std::move(client));
  QWidget* window = host.ShowMain(form);

  std::vector<int> values;
  int polls = 0;
  QString title;
  bool titleFits = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* progress = QApplication::activeModalWidget();
    if (!progress || progress->objectName() != "KVLF2SETUP20") return;
    ++polls;
    title = progress->windowTitle();
    titleFits = progress->width() > progress->fontMetrics().horizontalAdvance(title);
    const int value = progress->findChild<QProgressBar*>("ProgressBar1")->value();
    // Keeps a value only when it differs from the last one, so a bar that moved back would leave
    // an unsorted list.
    if (values.empty() || values.back() != value) values.push_back(value);
  });
  poll.start(5);
  QTest::mouseClick(window->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  // The callback writes to the local variables read below, so it stops first.
  poll.stop();
  EXPECT_EQ(title.toStdString(), "KVLF2C:ダウンロード");
  EXPECT_TRUE(titleFits);
  // Six files at 40 ms or more leave time for some 48 ticks at 5 ms. Fewer than ten would mean
  // that the fetch blocked the event loop.
  EXPECT_GE(polls, 10);
  // Several values on the way, never back.
  EXPECT_GE(values.size(), 3u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_LT(values.back(), kFiles + 1);
  EXPECT_EQ(form.DialogResult, 0);
  std::string stored;
  for (int i = 0; i < kFiles; ++i) stored += record;
  // The six deliveries end up one after another in a single file, 6 times 555 bytes.
  EXPECT_EQ(kvl::testing::ReadBytes(dir.path() / "KVLQM7DPROJECT" / "SE20200101.dat"), stored);
  EXPECT_EQ(window->findChild<QPlainTextEdit*>("Text1")->toPlainText().toStdString(), "終了");
}

}  // namespace
}  // namespace kvl::app
