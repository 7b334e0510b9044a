#include "lcl/memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <stdexcept>

namespace lcl {

int TMemoLines::Count() const {
  const QTextDocument* doc = edit_->document();
  const int blocks = doc->blockCount();
  // The document always holds one block; an empty last one is the space
  // after a final line break, not a line.
  return doc->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

std::string TMemoLines::Get(int Index) const {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("line " + std::to_string(Index) + " does not exist (" + std::to_string(Count()) +
                            " lines)");
  return edit_->document()->findBlockByNumber(Index).text().toStdString();
}

void TMemoLines::Clear() { edit_->clear(); }

void TMemoLines::Add(const std::string& S) {
  QTextDocument* doc = edit_->document();
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  QString text = QString::fromStdString(S);
  text.append(QChar::LineFeed);
  // A user's last line without its line break gets one first.
  if (doc->lastBlock().length() > 1) text.prepend(QChar::LineFeed);
  cursor.insertText(text);
}

// The text-list convention: every line, the last one too, followed by a line
// feed, so Count() gives back as many lines as were assigned.
void TMemoLines::Assign(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) {
    text += QString::fromStdString(line);
    text += QChar::LineFeed;
  }
  edit_->setPlainText(text);
}

std::string TMemoLines::Text() const { return edit_->toPlainText().toStdString(); }

void TMemoLines::SetText(const std::string& value) { edit_->setPlainText(QString::fromStdString(value)); }

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), lines_(this) {}

}  // namespace lcl
