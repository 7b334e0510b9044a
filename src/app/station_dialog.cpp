#include "app/station_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <string>

#include "app/main_window.h"
#include "data/text_lines.h"
#include "lcl/qt_text.h"

namespace kestrava {

namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

StationDialog::StationDialog(QWidget* parent, const StationDetails& station) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("Sounding details"));
  setObjectName("StationDialog");
  auto* form = new QFormLayout;
  for (const StationField& field : StationFields()) {
    auto* edit = new QLineEdit(Text(station.*field.member), this);
    edit->setObjectName(QString("station_") + field.key);
    form->addRow(QString(field.label) + ":", edit);
    fields_.push_back(edit);
  }
  notes_ = new QPlainTextEdit(Text(station.notes), this);
  notes_->setObjectName("station_notes");
  notes_->setTabChangesFocus(true);
  notes_->setFixedHeight(70);
  form->addRow("Notes:", notes_);
  std::string other;
  for (const auto& [key, value] : station.other) other += key + ": " + value + "\n";
  other_ = new QPlainTextEdit(Text(other), this);
  other_->setObjectName("station_other");
  other_->setTabChangesFocus(true);
  other_->setFixedHeight(60);
  other_->setToolTip("Further details, one \"key: value\" a line, as a field sheet's comment lines give them");
  form->addRow("Other:", other_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(420, sizeHint().height());
}

QLineEdit* StationDialog::Field(const char* key) const {
  const std::span<const StationField> fields = StationFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (std::string_view(fields[i].key) == key) return fields_[i];
  return nullptr;
}

StationDetails StationDialog::Details() const {
  StationDetails station;
  const std::span<const StationField> fields = StationFields();
  for (std::size_t i = 0; i < fields.size(); ++i) station.*fields[i].member = Trimmed(fields_[i]->text());
  // Notes without their empty lines: the report and the comment lines write
  // one note a line.
  for (const std::string& line : SplitTextLines(notes_->toPlainText().toStdString()))
    if (const std::string_view note = TrimBlanks(line); !note.empty()) {
      if (!station.notes.empty()) station.notes += '\n';
      station.notes += note;
    }
  for (const std::string& line : SplitTextLines(other_->toPlainText().toStdString())) {
    const std::string_view entry = TrimBlanks(line);
    if (entry.empty()) continue;
    const std::size_t colon = entry.find(':');
    const std::string_view key = colon == std::string_view::npos ? std::string_view() : TrimBlanks(entry.substr(0, colon));
    const std::string_view value = colon == std::string_view::npos ? entry : TrimBlanks(entry.substr(colon + 1));
    if (key.empty() || value.empty()) {
      if (!station.notes.empty()) station.notes += '\n';
      station.notes += entry;
    } else {
      station.other.emplace_back(key, value);
    }
  }
  return station;
}

void AddStationDetailsCommand(TForm1& form, QMenu& menu) {
  menu.addSeparator();
  QAction* action = menu.addAction(QString::fromUtf8("Sounding details…"));
  action->setObjectName("StationDetailsAction");
  action->setToolTip("The station, line, coordinates, date, operator, client and notes the exports carry");
  QObject::connect(action, &QAction::triggered, &form, [&form] {
    auto* dialog = new StationDialog(&form, form.SoundingData().Station());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, &form,
                     [&form, dialog] {
                       form.Document().SetStation(dialog->Details());
                       form.DocumentChanged();
                     });
    dialog->open();
  });
}

}  // namespace kestrava
