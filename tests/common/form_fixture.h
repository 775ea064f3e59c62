#pragma once
// A console window connected over TCP loopback to the simulated controller,
// with the PC clock fixed at Monday 23 December 2024 12:34:56.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "sim/controller.h"
#include "sim/gateway.h"
#include "window/colours.h"
#include "poll/poll_cycle_panel.h"
#include "app/form.h"

using fc::sim::Faults;
#include "window/ui_services.h"

namespace fc::test {

// Records message boxes and answers the file dialog, instead of showing them.
class RecordingUi : public UiServices {
 public:
  void message(QWidget*, const QString& text) override { messages << text; }
  QString openFileName(QWidget*, const QString&) override { return nextFile; }
  QString saveFileName(QWidget*, const QString& filters, QString* chosen) override {
    saveFilters = filters;
    if (chosen && !nextFilter.isEmpty()) *chosen = nextFilter;
    return nextFile;
  }
  QStringList messages;
  QString nextFile;
  QString nextFilter;   // the file type taken in a save dialog; empty: the first
  QString saveFilters;  // what the last save dialog offered
};

// A poll tick at every breath of the window while it lives, as a running
// poll gets its turn wherever a handler lets it in.
class TickAtEveryPump {
 public:
  explicit TickAtEveryPump(Form1& form) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [&form] { form.pollPanel().tiOprosTimer(); });
    m_timer.start();
  }

 private:
  QTimer m_timer;
};

inline QDateTime fixedNow() { return QDateTime(QDate(2024, 12, 23), QTime(12, 34, 56)); }

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<fc::sim::Controller>();
    gateway = std::make_unique<fc::sim::Gateway>(*sim);
    ASSERT_TRUE(gateway->start(0));
    FormOptions fo;
    fo.ui = &ui;
    fo.now = [this] { return now; };
    adjustOptions(fo);
    form = std::make_unique<Form1>(std::move(fo));
    edit("edIP")->setText("127.0.0.1");
    edit("edPort")->setText(QString::number(gateway->port()));
  }
  void TearDown() override {
    form.reset();
    gateway->stop();
  }

  // A fixture's own options for the window (a journal, ...).
  virtual void adjustOptions(FormOptions&) {}

  template <class W = QWidget>
  W* ctl(const char* name) {
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
  }
  QLineEdit* edit(const char* name) { return ctl<QLineEdit>(name); }
  void click(const char* name) { ctl<QAbstractButton>(name)->click(); }
  // As the engineer sees it: the edit takes the status at the next event-loop pass.
  QString status() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return edit("edTextRs")->text();
  }
  // Opens the TCP link to the simulator.
  void connectTcp() {
    click("sbOnOfRs");
    ASSERT_TRUE(form->link().open) << status().toStdString();
  }

  std::unique_ptr<fc::sim::Controller> sim;
  std::unique_ptr<fc::sim::Gateway> gateway;
  RecordingUi ui;
  QDateTime now = fixedNow();
  std::unique_ptr<Form1> form;
};

}  // namespace fc::test
