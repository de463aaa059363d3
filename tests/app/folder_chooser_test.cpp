// The window's folder chooser, as the replay client's settings use it: it
// opens at the folder already set and gives back the folder typed.
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/window.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace kvl::app {
namespace {

namespace fs = std::filesystem;

class FolderChooserTest : public ::testing::Test {
 protected:
  FolderChooserTest() : host("kvlfetch") {
    kvl::testing::TestApp();
    fs::create_directories(dir.path() / "set" / "inner" / "deep");
    fs::create_directories(dir.path() / "set" / "i" / "d");
    fs::create_directories(dir.path() / "other");
  }
  // Opens the chooser at `start` and lets `answer` work the dialog once it shows.
  std::optional<fs::path> Choose(const fs::path& start, std::function<void(QFileDialog&)> answer) {
    QTimer poll;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || answered) return;
      answered = true;
      opened = dialog->directory().absolutePath().toStdString();
      answer(*dialog);
    });
    poll.start(20);
    auto chosen = host.ChooseFolder("配信フォルダ", start);
    EXPECT_TRUE(answered);
    return chosen;
  }
  static void Type(QFileDialog& dialog, const std::string& text) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // The folder's listing arrives after the dialog shows, as an operator sees it.
    QTest::qWait(300);
    QTest::keyClicks(edit, QString::fromStdString(text));
    // Let the list follow the typing, as it does for an operator.
    QTest::qWait(100);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  kvl::testing::TempDir dir;
  WindowHost host;
  std::string opened;
};

TEST_F(FolderChooserTest, OpensAtTheFolderSetAndKeepsItWhenConfirmed) {
  const fs::path set = dir.path() / "set";
  const auto chosen = Choose(set, [](QFileDialog& d) { static_cast<QDialog&>(d).accept(); });
  EXPECT_EQ(opened, set.string());
  EXPECT_EQ(chosen, set);
}

TEST_F(FolderChooserTest, GivesTheFolderTypedNotItsParent) {
  const fs::path set = dir.path() / "set";
  struct Case {
    std::string typed;
    fs::path want;
  };
  const std::vector<Case> cases = {
      // Absolute, through a folder the list shows: the list selects "i" on the way.
      {(set / "i" / "d").string(), set / "i" / "d"},
      {(set / "inner" / "deep").string(), set / "inner" / "deep"},
      {(dir.path() / "other").string(), dir.path() / "other"},
      {"inner", set / "inner"},  // relative to the folder shown
  };
  for (const Case& c : cases) {
    const auto chosen = Choose(set, [&](QFileDialog& d) { Type(d, c.typed); });
    EXPECT_EQ(chosen, c.want) << c.typed;
  }
}

TEST_F(FolderChooserTest, ACancelChoosesNothing) {
  EXPECT_EQ(Choose(dir.path(), [](QFileDialog& d) { d.reject(); }), std::nullopt);
}

}  // namespace
}  // namespace kvl::app
