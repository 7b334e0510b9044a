#pragma once
// "Sounding details…": where, when and for whom the sounding was measured,
// as the report and the exported tables print it. Opened from the window's
// Export menu, since everything it holds goes out with the exports.
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <vector>

#include "data/station_details.h"

class QMenu;

namespace kestrava {

class TForm1;

class StationDialog : public QDialog {
 public:
  StationDialog(QWidget* parent, const StationDetails& station);

  // The details as the fields hold them, trimmed. The other keys' lines
  // read "key: value"; a line without a key there is kept as a note.
  StationDetails Details() const;

  // The field of a known key ("name", "operator", …), or the notes and the
  // other keys: for tests and for the window's focus order.
  QLineEdit* Field(const char* key) const;
  QPlainTextEdit* Notes() const { return notes_; }
  QPlainTextEdit* OtherKeys() const { return other_; }

 private:
  std::vector<QLineEdit*> fields_;  // in StationFields' order
  QPlainTextEdit* notes_;
  QPlainTextEdit* other_;
};

// Adds "Sounding details…" to menu: it edits the station of the form's data
// set in memory, which the project, the report and the tables take from
// there.
void AddStationDetailsCommand(TForm1& form, QMenu& menu);

}  // namespace kestrava
