#pragma once
// A multi-line text area over QPlainTextEdit, read and written line by line
// through Lines(). Lines follow the usual text-list convention: a text that
// ends in a line break has no empty last line after it, and every added
// line ends in one.

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace lcl {

class TMemoLines {
 public:
  explicit TMemoLines(QPlainTextEdit* edit) : edit_(edit) {}

  int Count() const;
  // Line Index counted from 0; throws std::out_of_range for a missing line.
  std::string Get(int Index) const;
  std::string operator[](int Index) const { return Get(Index); }

  void Clear();
  void Add(const std::string& S);
  // Replaces all lines in one step; the fast way to write many lines.
  void Assign(const std::vector<std::string>& lines);

  std::string Text() const;
  void SetText(const std::string& value);

 private:
  QPlainTextEdit* edit_;
};

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* parent = nullptr);

  TMemoLines& Lines() { return lines_; }
  const TMemoLines& Lines() const { return lines_; }

 private:
  TMemoLines lines_;
};

}  // namespace lcl
