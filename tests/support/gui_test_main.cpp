#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // CTest sets the offscreen platform, but test discovery and hand-started
  // runs do not: without a display they would abort before listing a test.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
