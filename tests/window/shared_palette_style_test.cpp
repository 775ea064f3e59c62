// The style that lets equal buttons share their cached bevel: the same
// pixels as the style it stands over, and one palette object, and so one
// cache key, for equal colours.
#include <QApplication>
#include <QImage>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "window/colours.h"
#include "window/shared_palette_style.h"

namespace fc::test {

namespace {

// A window with a palette of its own, as the console's form has, and the
// kinds of button it holds in their different states.
struct Buttons {
  QWidget window;
  std::vector<QWidget*> all;

  Buttons() {
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, clBtnFace);
    window.setPalette(pal);
    window.resize(400, 300);
    auto tool = [&](const char* text, int w) {
      auto* b = new QToolButton(&window);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setText(QString::fromUtf8(text));
      b->resize(w, 21);
      all.push_back(b);
      return b;
    };
    auto push = [&](const char* text, int w) {
      auto* b = new QPushButton(QString::fromUtf8(text), &window);
      b->resize(w, 23);
      all.push_back(b);
      return b;
    };
    tool("Чт", 40);
    tool("Зп", 40);
    tool("Опрос К", 60);
    auto* on = tool("Цикл", 40);
    on->setCheckable(true);
    on->setChecked(true);
    tool("Откл", 40)->setEnabled(false);
    setColor(tool("Цв", 40), clLime);
    push("Запись", 50);
    push("Запись", 50)->setDefault(true);
    push("Плоская", 50)->setFlat(true);
    push("Выкл", 50)->setEnabled(false);
  }
};

std::vector<QImage> renderAll() {
  Buttons b;
  std::vector<QImage> out;
  for (QWidget* w : b.all) out.push_back(w->grab().toImage());
  return out;
}

// Runs f with `style` as the application's style, then puts back a plain
// instance of the style the tests run with.
template <class F>
auto withStyle(QStyle* style, F f) {
  const QString name = QApplication::style()->name();
  QApplication::setStyle(style);
  auto r = f();
  QApplication::setStyle(QStyleFactory::create(name));
  return r;
}

QStyle* plainStyle() { return QStyleFactory::create(QApplication::style()->name()); }
QStyle* sharedStyle() { return new SharedPaletteStyle(plainStyle()); }

}  // namespace

TEST(SharedPaletteStyle, DrawsTheSamePixelsAsTheStyleItStandsOver) {
  QPixmapCache::clear();
  const auto plain = withStyle(plainStyle(), renderAll);
  QPixmapCache::clear();
  const auto shared = withStyle(sharedStyle(), renderAll);
  ASSERT_EQ(plain.size(), shared.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FALSE(plain[i].isNull());
    EXPECT_TRUE(plain[i] == shared[i]) << "button " << i;
  }
  // Drawn a second time from the shared bevels, still the same.
  const auto again = withStyle(sharedStyle(), [] {
    renderAll();
    return renderAll();
  });
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(plain[i] == again[i]) << "button " << i;
}

TEST(SharedPaletteStyle, OnePaletteObjectPerSetOfColoursWithTheCallersColourGroup) {
  QWidget window;
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, clBtnFace);
  window.setPalette(pal);
  QWidget a(&window), b(&window), c(&window);
  setColor(&c, clLime);
  ASSERT_NE(a.palette().cacheKey(), b.palette().cacheKey()) << "the case this style is for";

  SharedPaletteStyle style(plainStyle());
  QPalette pa = a.palette(), pb = b.palette();
  pb.setCurrentColorGroup(QPalette::Disabled);
  const QPalette sa = style.shared(pa), sb = style.shared(pb), sc = style.shared(c.palette());
  EXPECT_EQ(sa.cacheKey(), sb.cacheKey());
  EXPECT_NE(sa.cacheKey(), sc.cacheKey());
  EXPECT_TRUE(sa == pa);
  EXPECT_TRUE(sc == c.palette());
  EXPECT_EQ(sa.currentColorGroup(), pa.currentColorGroup());
  EXPECT_EQ(sb.currentColorGroup(), QPalette::Disabled);
}

}  // namespace fc::test
