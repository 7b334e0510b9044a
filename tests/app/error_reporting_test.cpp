// Errors that escape a command are reported and the program carries on:
// through RunCommand, through a bound control, and through the application's
// notify override as the last line of defence.

#include "app/command_binding.h"
#include "error_capture.h"
#include "app/error_reporting.h"
#include "app/main_window.h"
#include "model/floating_point_check.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace kestrava {

namespace {

using kestrava::RunCommand;
using kestrava::test::ErrorCapture;

struct EscapingError {
  const char* name;
  std::function<void()> command;
  const char* reported;
};

TEST(RunCommand, ReportsTheTextOfWhateverEscapesACommandAndSaysItDidNotFinish) {
  const EscapingError cases[] = {
      {"floating-point fault", [] { throw FloatingPointError(FloatingPointFault::DivisionByZero); },
       "Division by zero"},
      {"standard exception", [] { throw std::out_of_range("line 3 does not exist"); }, "line 3 does not exist"},
      {"anything else", [] { throw 42; }, "Unknown error"},
  };
  for (const EscapingError& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorCapture capture;
    EXPECT_FALSE(RunCommand(c.command));
    EXPECT_EQ(capture.messages, std::vector<std::string>{c.reported});
  }
}

TEST(RunCommand, RunsACommandThatSucceedsAndReportsNothing) {
  ErrorCapture capture;
  int runs = 0;
  EXPECT_TRUE(RunCommand([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(capture.messages.empty());
}

TEST(ErrorReporter, ReplacingItHandsBackThePreviousOneToPutBack) {
  std::vector<std::string> first, second;
  const kestrava::ErrorReporter original =
      kestrava::SetErrorReporter([&](const std::string& m) { first.push_back(m); });
  const kestrava::ErrorReporter previous =
      kestrava::SetErrorReporter([&](const std::string& m) { second.push_back(m); });
  kestrava::ReportError("to the second");
  previous("through the handed-back first");
  kestrava::SetErrorReporter(original);
  EXPECT_EQ(first, std::vector<std::string>{"through the handed-back first"});
  EXPECT_EQ(second, std::vector<std::string>{"to the second"});
}

TEST(ErrorReporter, AReporterThatFailsDoesNotLetTheErrorEscape) {
  const kestrava::ErrorReporter original =
      kestrava::SetErrorReporter([](const std::string&) { throw std::runtime_error("no way to report"); });
  bool finished = true;
  EXPECT_NO_THROW(finished = RunCommand([] { throw std::runtime_error("first fault"); }));
  kestrava::SetErrorReporter(original);
  EXPECT_FALSE(finished);
}

TEST(BoundCommand, AClickWhoseHandlerFailsIsReportedAndTheButtonKeepsWorking) {
  QWidget window;
  QPushButton failing("Fails", &window);
  QPushButton working("Works", &window);
  working.move(0, 40);
  int worked = 0;
  kestrava::ConnectCommand(&failing, &QPushButton::clicked, &window,
                           [] { throw FloatingPointError(FloatingPointFault::Overflow); });
  kestrava::ConnectCommand(&working, &QPushButton::clicked, &window, [&] { ++worked; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ErrorCapture capture;
  QTest::mouseClick(&failing, Qt::LeftButton);
  QTest::mouseClick(&working, Qt::LeftButton);
  QTest::mouseClick(&failing, Qt::LeftButton);
  EXPECT_EQ(capture.messages, (std::vector<std::string>{"Floating point overflow", "Floating point overflow"}));
  EXPECT_EQ(worked, 1);
}

TEST(BoundCommand, TheWindowStaysUsableAfterAHandlerOfItsControlsFailed) {
  kestrava::TForm1 form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  kestrava::ConnectCommand(form.Button1, &QPushButton::clicked, &form,
                           [] { throw FloatingPointError(FloatingPointFault::Invalid); });
  QTest::mouseClick(form.Button3, Qt::LeftButton);  // Agree uncovers Calculate

  ErrorCapture capture;
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(capture.messages, std::vector<std::string>{"Invalid floating point operation"});
  form.TrackBar1->setFocus();
  QTest::keyClick(form.TrackBar1, Qt::Key_Down);
  EXPECT_EQ(form.Label4->Caption(), "4");
  EXPECT_EQ(form.StringGrid1->RowCount(), 5);
}

// An object whose event handling fails, as if a handler had been connected
// without RunCommand.
class FailingReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw FloatingPointError(FloatingPointFault::DivisionByZero);
    return QObject::event(event);
  }
};

TEST(ApplicationNotify, ReportsAnExceptionThrownWhileAnEventIsDeliveredOnceTheEventIsOver) {
  ErrorCapture capture;
  FailingReceiver receiver;
  QEvent sent(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &sent));
  EXPECT_TRUE(capture.messages.empty());  // not yet: the report waits for the event loop
  QCoreApplication::processEvents();
  EXPECT_EQ(capture.messages, std::vector<std::string>{"Division by zero"});

  // Posted events go the same way, and the loop keeps running.
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(capture.messages, (std::vector<std::string>{"Division by zero", "Division by zero"}));
}

}  // namespace

}  // namespace kestrava
