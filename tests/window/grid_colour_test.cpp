// State colours of the grids, as a person sees them: render, then sample.
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include "window/colour_rules.h"
#include "window/colours.h"
#include "window/string_grid.h"
#include <QApplication>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>

namespace fc::test {

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  PaintCounter(QWidget* w, int& count) : m_count(count) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++m_count;
    return false;
  }

 private:
  int& m_count;
};

}  // namespace

TEST(ColourRules, DeviceRelayShading) {
  struct Case { uint8_t type, state; bool silver; };
  const Case cases[] = {{8, 0x40, false}, {1, 0x41, true}, {1, 0x01, false}, {0, 0xFF, true},
                        {8, 0xFF, false}};
  for (const auto& c : cases) {
    auto col = deviceRelayColour(c.type, c.state);
    EXPECT_EQ(col.has_value(), c.silver) << int(c.type) << " " << int(c.state);
    if (col) {
      EXPECT_EQ(*col, clSilver);
    }
  }
}

TEST(ColourRules, GroupCells) {
  struct Case { uint8_t state, type; const char* row0; const char* row1; const char* row2; };
  const Case cases[] = {
      {0xC3, 7, "clRed", "clRed", ""},      {0x80, 7, "", "clLime", ""},
      {0x80, 2, "", "clYellow", ""},        {0x10, 2, "", "", "clAqua"},
      {0x40, 6, "", "", ""},                {0xC0, 8, "", "clRed", ""},
      {0xB1, 3, "clRed", "clYellow", "clAqua"}, {0x00, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    const char* want[3] = {c.row0, c.row1, c.row2};
    for (int row = 0; row < 3; ++row) {
      auto col = groupCellColour(c.state, c.type, row);
      EXPECT_EQ(col ? colorName(*col).toStdString() : std::string(), want[row])
          << "state " << int(c.state) << " type " << int(c.type) << " row " << row;
    }
  }
}

TEST(GridDrawing, CellsArePaintedInTheirStateColourWithBlackText) {
  StringGrid g(4, 3, 1);
  g.resize(4 * 17 + 4, 3 * 17 + 4);
  g.setCell(1, 1, "4");
  g.setCellColour([](int col, int row) -> std::optional<QColor> {
    if (col == 1 && row == 1) return clSilver;
    if (col == 2 && row == 2) return clAqua;
    return std::nullopt;
  });
  const QImage img = g.grab().toImage();
  auto sample = [&](int col, int row) {
    QRect r = g.cellRect(col, row);
    QPoint p = g.viewport()->mapTo(&g, r.bottomRight() - QPoint(2, 2));
    return QColor(img.pixel(p));
  };
  EXPECT_EQ(sample(1, 1), clSilver);
  EXPECT_EQ(sample(2, 2), clAqua);
  EXPECT_EQ(sample(3, 2), clWindow);
  EXPECT_EQ(sample(0, 0), clBtnFace) << "fixed rows keep the grid's own look";
  EXPECT_EQ(g.drawnColour(1, 1), clSilver);
  // The text is drawn in black 2 px in from the top-left corner.
  QRect r = g.cellRect(1, 1);
  QRect glyph(g.viewport()->mapTo(&g, r.topLeft() + QPoint(2, 2)), QSize(8, 11));
  bool dark = false;
  for (int y = glyph.top(); y <= glyph.bottom(); ++y)
    for (int x = glyph.left(); x <= glyph.right(); ++x)
      if (QColor(img.pixel(x, y)).lightness() < 80) dark = true;
  EXPECT_TRUE(dark);
}

// Decoders hand over what the controller says: a place outside the grid is
// dropped, and a text set again unchanged tells the view nothing.
TEST(GridCells, OutsideTheGridIsDroppedAndAnUnchangedTextIsQuiet) {
  StringGrid g(3, 2, 1);
  for (auto [c, r] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {99, 99}}) g.setCell(c, r, "x");
  EXPECT_EQ(g.rowTexts(0), QStringList({"", "", ""}));
  EXPECT_EQ(g.rowTexts(1), QStringList({"", "", ""}));
  g.setCell(1, 1, "AB");
  // What the view is told: the cells it is asked to paint again.
  g.resize(3 * 17 + 4, 2 * 17 + 4);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  QCoreApplication::processEvents();
  int changes = 0;
  PaintCounter counter(g.viewport(), changes);
  g.setCell(1, 1, "AB");
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 0);
  g.setCell(1, 1, "CD");
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(g.cell(1, 1), "CD");
  g.setCell(2, 1, "GH");
  g.setCell(2, 1, "");
  EXPECT_EQ(g.cell(2, 1), "");
  QCoreApplication::processEvents();

  // UTF-8 from a decoder: compared as text, converted only when new.
  changes = 0;
  g.setCellUtf8(0, 1, "Ох");
  EXPECT_EQ(g.cell(0, 1), QString::fromUtf8("Ох"));
  QCoreApplication::processEvents();
  g.setCell(0, 1, QString::fromUtf8("Ох"));
  g.setCellUtf8(0, 1, "Ох");
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 1);
  g.setCellUtf8(0, 1, "Ож");
  EXPECT_EQ(g.cell(0, 1), QString::fromUtf8("Ож"));
  g.setCellUtf8(3, 1, "x");
  EXPECT_EQ(g.rowTexts(1), QStringList({QString::fromUtf8("Ож"), "CD", ""}));
  // ASCII against what is shown: another length, another letter, a shown
  // text that is not ASCII.
  for (const char* t : {"A", "AB", "AC", "", "Tm", "Ож", "Tm", "TОх", "TОж", "ABC", "AB"}) {
    g.setCellUtf8(2, 1, t);
    EXPECT_EQ(g.cell(2, 1), QString::fromUtf8(t));
  }
  // ASCII first, then a Cyrillic letter: the same text again changes nothing.
  g.setCellUtf8(2, 1, "TОх");
  QCoreApplication::processEvents();
  changes = 0;
  g.setCellUtf8(2, 1, "TОх");
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 0);
}

TEST(GridTyping, KeyFilterAppliesPerCell) {
  StringGrid g(4, 1, 0);
  g.setEditable(true);
  g.resize(100, 30);
  g.setKeyFilter([](int col, int, QChar c) -> std::optional<QChar> {
    if (col == 1 || col == 3) return std::nullopt;
    if (c.unicode() < 128 && std::isxdigit(c.unicode())) return c.toUpper();
    return std::nullopt;
  });
  g.show();
  auto typeInto = [&](int col, const char* keys) {
    g.setCurrentCell(0, col);
    QTest::keyClicks(&g, keys);
    if (auto* ed = g.findChild<QLineEdit*>()) {
      if (ed->isVisible()) QTest::keyClick(ed, Qt::Key_Return);
      QCoreApplication::processEvents();  // the editor commits queued
    }
  };
  typeInto(1, "5");
  EXPECT_EQ(g.cell(1, 0), "");
  typeInto(2, "a");
  EXPECT_EQ(g.cell(2, 0), "A");
  typeInto(0, "g");
  EXPECT_EQ(g.cell(0, 0), "");
}

}  // namespace fc::test
