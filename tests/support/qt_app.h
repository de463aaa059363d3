// The one QApplication of a window test binary, the look-up of a window a
// click opened, and a helper that answers the message boxes a click opens,
// since they are modal.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace kvl::testing {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own globals are gone by the time statics are.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The visible top-level window of that object name, or null.
inline QWidget* VisibleTopLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

// Records and closes every message box shown while it lives.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (box && box->objectName() == "messageBox") {
        texts.push_back(box->property("text").toString().toStdString());
        box->accept();
      }
    });
    timer_.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

}  // namespace kvl::testing
