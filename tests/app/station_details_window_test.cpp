// The station of a sounding through the window: read on Open, edited in
// "Sounding details…", and carried into the project and the exports.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/station_dialog.h"
#include "data/sounding_file.h"
#include "files/project_file.h"
#include "window_driver.h"

namespace kestrava {
namespace {

std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

class StationWindow : public kestrava::test::AgreedWindow {
 protected:
  QString Written(const char* name, const std::string& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }
  // Opens the dialog as the menu does and returns it.
  StationDialog* OpenDialog() {
    QAction* action = form.ExportMenu->findChild<QAction*>("StationDetailsAction");
    EXPECT_NE(action, nullptr);
    if (action == nullptr) return nullptr;
    action->trigger();
    QApplication::processEvents();
    return form.findChild<StationDialog*>();
  }

  QTemporaryDir dir;
};

TEST_F(StationWindow, OpenedDetailsAreEditedAndGoIntoTheProjectAndTheExports) {
  ASSERT_TRUE(form.OpenFile(Written("ves4.csv", "# Station: VES 4\n# Operator: T. Mokoena\n# Farm: Kleinfontein\n"
                                                "AB/2 (m),rhoa (ohm.m)\n2,48.9\n3,47.6\n5,44.2\n")));
  StationDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Field("name")->text(), "VES 4");
  EXPECT_EQ(dialog->Field("operator")->text(), "T. Mokoena");
  EXPECT_EQ(dialog->OtherKeys()->toPlainText(), "Farm: Kleinfontein\n");
  dialog->Field("client")->setText("  Water board ");
  dialog->Notes()->setPlainText("dry season\n\ncattle nearby\n");
  dialog->OtherKeys()->setPlainText("Farm: Kleinfontein 12\na remark without a key\n");
  dialog->accept();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  StationDetails expected;
  expected.name = "VES 4";
  expected.operatorName = "T. Mokoena";
  expected.client = "Water board";
  expected.notes = "dry season\ncattle nearby\na remark without a key";
  expected.other = {{"Farm", "Kleinfontein 12"}};
  EXPECT_EQ(form.SoundingData().Station(), expected);

  ASSERT_TRUE(form.ExportDataCsv(dir.filePath("data.csv")));
  const SoundingFileParse csv = ParseSoundingFile(ReadAll(dir.filePath("data.csv")));
  ASSERT_FALSE(csv.refusal);
  EXPECT_EQ(csv.data.Station(), expected);
  ASSERT_TRUE(form.SaveProject(dir.filePath("ves4.kestrava")));
  const auto project = ParseProjectFile(ReadAll(dir.filePath("ves4.kestrava")));
  ASSERT_TRUE(std::holds_alternative<Project>(project));
  EXPECT_EQ(std::get<Project>(project).Selected().data.Station(), expected);

  // Cancel changes nothing.
  dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Field("client")->setText("someone else");
  dialog->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form.SoundingData().Station(), expected);
}

}  // namespace
}  // namespace kestrava
