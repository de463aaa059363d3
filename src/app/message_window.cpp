/*
 * Builds a message box sized to its text. The constructor splits the text into lines and picks a
 * label for a short text or a scrolling text area for a long one. Both helpers measure with their
 * widget's own font, let FitMessage choose the width and read the box's layout, which must exist
 * by then.
 */
#include "app/message_window.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/fit.h"

namespace kvl::app {

namespace {

// The length is passed because a string_view need not end in a null character.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The parent's screen, else the primary one; 1024 pixels stand in when there is no screen.
int ScreenWidth(const QWidget& box) {
  const QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().width() : 1024;
}

int SideMargins(const QLayout& layout) { return layout.contentsMargins().left() + layout.contentsMargins().right(); }

Measure Measuring(const QWidget& widget) {
  // The metrics are captured by value, so the function does not depend on the widget afterwards.
  return [metrics = widget.fontMetrics()](std::string_view line) { return metrics.horizontalAdvance(Q(line)); };
}

// The lines on a label, scrolled sideways when the longest is too wide.
QWidget* OnLabel(const std::string& text, const std::vector<std::string_view>& lines, QDialog& box) {
  auto* label = new QLabel(Q(text), &box);
  label->setObjectName("message");
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  const MessageWidth fit = FitMessage(lines, Measuring(*label), ScreenWidth(box), SideMargins(*box.layout()));
  if (!fit.scrollsSideways) return label;
  auto* area = new QScrollArea(&box);
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setWidget(label);
  // The vertical bar is off, so the height must hold the whole label plus the sideways bar.
  area->setMinimumSize(fit.width, label->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height());
  return area;
}

// The lines in a text area that scrolls, under their count.
QWidget* InTextArea(const std::string& text, const std::vector<std::string_view>& lines, QDialog& box) {
  auto* area = new QPlainTextEdit(&box);
  area->setObjectName("message");
  area->setReadOnly(true);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setLineWrapMode(QPlainTextEdit::NoWrap);
  area->setPlainText(Q(text));
  // Its frame, the document's margins, the scroll bar and the cursor.
  constexpr int kCursor = 2;
  const int inner = 2 * area->frameWidth() + 2 * static_cast<int>(area->document()->documentMargin());
  const int chrome = inner + area->verticalScrollBar()->sizeHint().width() + kCursor;
  // The chrome is passed with the margins as width the text cannot use, then added back for the
  // widget's own size.
  const MessageWidth fit = FitMessage(lines, Measuring(*area), ScreenWidth(box), SideMargins(*box.layout()) + chrome);
  const int across = fit.scrollsSideways ? area->horizontalScrollBar()->sizeHint().height() : 0;
  const int shown = static_cast<int>(std::min(lines.size(), kBoxLines));
  area->setMinimumSize(fit.width + chrome, shown * area->fontMetrics().lineSpacing() + inner + across);
  return area;
}

}  // namespace

MessageDialog::MessageDialog(const QString& title, const std::string& text, QWidget* parent) : QDialog(parent) {
  setObjectName("messageBox");
  setWindowTitle(title);
  setProperty("text", Q(text));
  // Made first, since the helpers take the side margins from it.
  auto* layout = new QVBoxLayout(this);
  const std::vector<std::string_view> lines = MessageLines(text);
  // A text of exactly kBoxLines lines still goes on the label.
  if (lines.size() > kBoxLines) {
    layout->addWidget(new QLabel(QString::number(lines.size()) + " 行", this));
    layout->addWidget(InTextArea(text, lines, *this));
  } else {
    layout->addWidget(OnLabel(text, lines, *this));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // Focus starts on OK rather than in the text area, so Return closes the box at once.
  buttons->button(QDialogButtonBox::Ok)->setFocus();
}

}  // namespace kvl::app
