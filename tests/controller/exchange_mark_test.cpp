// The outcome of an exchange beside the status text: the bar over edTextRs
// and the edit's hint.
#include <QTest>

#include "common/form_fixture.h"
#include "controller/exchange_hint.h"
#include "controller/exchange_mark_panel.h"

namespace fc::test {
namespace {

using Mark = ExchangeMarkPanel::Mark;

class ExchangeMarkTest : public FormFixture {
 protected:
  ExchangeMarkPanel& mark() { return form->exchangeMark(); }
  QString hint() { return edit("edTextRs")->toolTip(); }
  // The table start written back: a clock write, whose good reply over TCP leaves the status empty.
  void writeTableStart() { QTest::mouseDClick(ctl("meBegSob"), Qt::LeftButton); }
};

TEST_F(ExchangeMarkTest, FailedAndGoodWritesOverTcpAreToldApart) {
  connectTcp();
  EXPECT_EQ(mark().mark(), Mark::None);
  sim->setFaults({.noReply = true, .count = 1});
  writeTableStart();
  const QString failedStatus = status();
  EXPECT_FALSE(failedStatus.isEmpty());
  EXPECT_EQ(mark().mark(), Mark::Failed);
  EXPECT_EQ(colorOf(mark().markWidget()), clRed);
  EXPECT_TRUE(mark().markWidget()->isVisibleTo(form.get()));
  EXPECT_TRUE(hint().contains(QString::fromUtf8("команда 9"))) << hint().toStdString();
  EXPECT_TRUE(hint().endsWith(QString::fromUtf8("ошибка: ") + failedStatus)) << hint().toStdString();

  writeTableStart();
  EXPECT_EQ(status(), "");  // as the transport has it
  EXPECT_EQ(mark().mark(), Mark::Ok);
  EXPECT_NE(colorOf(mark().markWidget()), clRed);
  EXPECT_TRUE(hint().contains(QString::fromUtf8("команда 9, отправлено"))) << hint().toStdString();
  EXPECT_TRUE(hint().endsWith(QString::fromUtf8("успешно"))) << hint().toStdString();

  // It goes out about a second later; the hint stays.
  QTRY_COMPARE_WITH_TIMEOUT(mark().mark(), Mark::None, 5000);
  EXPECT_FALSE(mark().markWidget()->isVisibleTo(form.get()));
  EXPECT_TRUE(hint().endsWith(QString::fromUtf8("успешно")));
}

TEST_F(ExchangeMarkTest, AnExchangeOnAClosedLinkIsAFailure) {
  click("sbStatus");
  EXPECT_EQ(mark().mark(), Mark::Failed);
  EXPECT_TRUE(hint().contains(QString::fromUtf8("команда 1"))) << hint().toStdString();
}

TEST_F(ExchangeMarkTest, BarOverlapsNoControl) {
  connectTcp();
  click("sbStatus");
  QWidget* bar = mark().markWidget();
  ASSERT_TRUE(bar->isVisibleTo(form.get()));
  for (QWidget* other : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (other == bar || other->isHidden()) continue;
    EXPECT_FALSE(bar->geometry().intersects(other->geometry())) << other->objectName().toStdString();
  }
}

TEST_F(ExchangeMarkTest, AJobWhoseFirstExchangeFailedIsMarkedFailedAfterALaterGoodOne) {
  connectTcp();
  // The options read: the option byte gets no answer, the line status that
  // follows it does; the status keeps the failure in view, and so must the mark.
  sim->setFaults({.noReply = true, .count = 1});
  click("sbRopt");
  ASSERT_EQ(status(), QString::fromUtf8("Нет ответа tcp"));
  EXPECT_EQ(mark().mark(), Mark::Failed);
  EXPECT_EQ(colorOf(mark().markWidget()), clRed);
  EXPECT_TRUE(hint().contains(QString::fromUtf8("ошибка: Нет ответа tcp"))) << hint().toStdString();

  // A job that goes well after it is marked good again.
  click("sbRopt");
  EXPECT_EQ(mark().mark(), Mark::Ok);
  EXPECT_FALSE(hint().contains(QString::fromUtf8("ошибка"))) << hint().toStdString();
}

TEST(ExchangeHint, TellsCommandBytesAndResult) {
  ExchangeRecord r;
  r.sent = std::vector<uint8_t>(40, 0xAB);
  r.received = {0x06};
  r.ok = true;
  const std::string ok = exchangeHint(r, 9);
  EXPECT_NE(ok.find("команда 9, отправлено 40 байт: AB"), std::string::npos) << ok;
  EXPECT_NE(ok.find(" AB …; принято 1 байт: 06; успешно"), std::string::npos) << ok;
  r.ok = false;
  r.received.clear();
  r.status = "Нет ответа";
  const std::string bad = exchangeHint(r, 4);
  EXPECT_NE(bad.find("принято 0 байт; ошибка: Нет ответа"), std::string::npos) << bad;
}

}  // namespace
}  // namespace fc::test
