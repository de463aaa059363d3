#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/window.h"
#include "download/kvlf1setup20.h"
#include "support/qt_app.h"
#include "support/scripted_client.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

using Strings = std::vector<std::string>;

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

TEST_F(KvlfetchWindowTest, TheProgressDialogCancels) {
  client.opens.push_back({0, 3, 2});
  client.defaultStatus = 0;
  std::string title, label;
  bool startFormTookInput = true;
  WhileProgressShown([&](QWidget& progress) {
    title = progress.windowTitle().toStdString();
    label = progress.findChild<QLabel*>("Label1")->text().toStdString();
    startFormTookInput = Button(window, "Command3")->isEnabled();
    if (label == "0 / 2") QTest::mouseClick(Button(&progress, "Command1"), Qt::LeftButton);
  });
  QTest::mouseClick(Button(window, "Command2"), Qt::LeftButton);
  EXPECT_EQ(title, "KVLF2C:ダウンロード");
  EXPECT_EQ(label, "0 / 2");
  EXPECT_FALSE(startFormTookInput);
  EXPECT_EQ(client.Count("Cancel"), 1u);
  EXPECT_EQ(client.Count("JVRead"), 0u);
  EXPECT_EQ(form.DialogResult, -1);
  EXPECT_EQ(Text1(), "終了");
  EXPECT_TRUE(Button(window, "Command3")->isEnabled());
}

TEST_F(KvlfetchWindowTest, AFailedDownloadShowsItsCodeAndReads) {
  kvl::testing::MessageBoxAnswerer answers;
  client.opens.push_back({0, 1, 2});
  client.status = {0, 1, -201};
  std::string record(555, 's');
  record.replace(0, 2, "SE");
  record.replace(553, 2, "\r\n");
  client.reads = {kvl::testing::ScriptedClient::Record(record)};
  QTest::mouseClick(Button(window, "Command2"), Qt::LeftButton);
  EXPECT_EQ(answers.texts, Strings{"ダウンロード失敗。RC=-201"});
  EXPECT_EQ(kvl::testing::ReadBytes(dir.path() / "KVLQM7DPROJECT" / "SE20200101.dat"), record);
  EXPECT_EQ(Text1(), "終了");
}

TEST_F(KvlfetchWindowTest, AFailedSettingsDialogSaysSo) {
  kvl::testing::MessageBoxAnswerer answers;
  client.settings = {0, -1};
  QTest::mouseClick(Button(window, "Command1"), Qt::LeftButton);
  EXPECT_TRUE(answers.texts.empty());
  QTest::mouseClick(Button(window, "Command1"), Qt::LeftButton);
  EXPECT_EQ(answers.texts, Strings{"エラーのためJV-Linkの設定に失敗しました。"});
}

}  // namespace
}  // namespace kvl::app
