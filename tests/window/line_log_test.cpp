// The long-log memo: what it holds, what it copies, and that it follows new lines.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "window/line_log.h"

namespace fc::test {

namespace {
// Runs the event loop until cond holds or a second has passed.
template <class Cond>
bool waitFor(Cond cond) {
  // The condition is tested before each wait, so one that already holds costs no delay. It is
  // called once more for the result, so it must be repeatable without side effects.
  for (int i = 0; i < 100 && !cond(); ++i) QTest::qWait(10);
  return cond();
}
}  // namespace

TEST(LineLog, KeepsLinesAsGivenIncludingCyrillic) {
  LineLog log;
  EXPECT_EQ(log.lineCount(), 0);
  log.setLines({QString::fromUtf8("События")});
  log.addLines({"Пожар !!!     n0000 д05 231224.123456 t10 a000020", "", "plain"});
  log.addLine(QString::fromUtf8("последняя"));
  // One line from setLines, three from addLines (the empty one counts) and one from addLine make
  // 5, so the last valid index is 4.
  ASSERT_EQ(log.lineCount(), 5);
  EXPECT_EQ(log.line(0), QString::fromUtf8("События"));
  EXPECT_EQ(log.line(1), QString::fromUtf8("Пожар !!!     n0000 д05 231224.123456 t10 a000020"));
  EXPECT_EQ(log.line(2), QString());
  EXPECT_EQ(log.lines().last(), QString::fromUtf8("последняя"));
  EXPECT_EQ(log.line(5), QString()) << "out of range reads as empty";
  log.clearLines();
  EXPECT_EQ(log.lineCount(), 0);
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST(LineLog, SelectAllAndCopy) {
  LineLog log;
  log.resize(300, 100);
  log.show();
  log.setLines({"one", "two", "three"});
  QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(log.selectedText(), "one\ntwo\nthree");
  QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo\nthree");
}

TEST(LineLog, FollowsNewLinesToTheEnd) {
  LineLog log;
  log.resize(300, 100);
  log.show();
  std::vector<std::string> many;
  for (int i = 0; i < 500; ++i) many.push_back("line " + std::to_string(i));
  log.addLines(many);
  QScrollBar* sb = log.verticalScrollBar();
  // Without this wait the check below could pass on an empty range, as 0 == 0.
  EXPECT_TRUE(waitFor([&] { return sb->maximum() > 0; })) << "the range follows with the next repaint";
  EXPECT_EQ(sb->value(), sb->maximum());
  log.addLines({"one more"});
  // The bar counts in lines: 500 + 1 less one page, so a page step of 6 would give 495. Waiting
  // for this exact maximum keeps the last check from passing on the old range.
  EXPECT_TRUE(waitFor([&] { return sb->maximum() == 501 - sb->pageStep(); }));
  EXPECT_EQ(sb->value(), sb->maximum());
}

}  // namespace fc::test
