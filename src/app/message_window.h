// The window front end's message box: its text alone, whole, and an OK
// button. Built with the window front end only.
#pragma once

#include <QDialog>

#include <string>

namespace kvl::app {

// As wide as the text's longest line, up to 90 % of the screen; a longer
// line scrolls sideways, and no line is ever broken. A text of more than
// kBoxLines lines shows in a text area that scrolls and can be selected,
// under its count of lines. Return and Escape close it as OK does.
class MessageDialog : public QDialog {
 public:
  MessageDialog(const QString& title, const std::string& text, QWidget* parent);
};

}  // namespace kvl::app
