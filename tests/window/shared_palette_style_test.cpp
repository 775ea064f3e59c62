// The style that lets equal buttons share their cached bevel: the same
// pixels as the style it stands over, and one palette object, and so one
// cache key, for equal colours.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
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

// Fusion's panels at every width around the one they are widened from, in
// each state a button can be in, against Fusion drawing them itself.
TEST(SharedPaletteStyle, WidenedFusionPanelsAreWhatFusionDraws) {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  ASSERT_TRUE(fusion);
  SharedPaletteStyle shared(QStyleFactory::create("Fusion"));
  QWidget window;
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, clBtnFace);
  window.setPalette(pal);
  QWidget coloured(&window);
  setColor(&coloured, clYellow);

  const QStyle::State states[] = {
      QStyle::State_Enabled | QStyle::State_Raised,
      QStyle::State_Enabled | QStyle::State_Sunken,
      QStyle::State_Enabled | QStyle::State_On,
      QStyle::State_Enabled | QStyle::State_MouseOver,
      QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange,
      QStyle::State_None,
  };
  std::vector<int> widths;
  for (int x = 1; x <= 90; ++x) widths.push_back(x);
  widths.push_back(157);
  widths.push_back(400);
  auto draw = [&](const QStyle& style, const QStyleOption& o) {
    QImage img(o.rect.size() + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    img.fill(clBtnFace);
    QPainter p(&img);
    p.translate(2, 2);
    style.drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, nullptr);
    return img;
  };
  int compared = 0;
  for (const QPalette& palette : {window.palette(), coloured.palette()}) {
    for (QStyle::State state : states) {
      for (int h : {9, 10, 11, 16, 18, 19, 21, 23, 30}) {
        for (int w : widths) {
          QStyleOption plain;
          plain.palette = palette;
          plain.state = state;
          plain.rect = QRect(0, 0, w, h);
          QStyleOptionButton button;
          static_cast<QStyleOption&>(button) = plain;
          button.features = QStyleOptionButton::DefaultButton;
          for (const QStyleOption* o : {static_cast<const QStyleOption*>(&plain), static_cast<const QStyleOption*>(&button)}) {
            ASSERT_TRUE(draw(*fusion, *o) == draw(shared, *o))
                << w << "x" << h << " state " << std::hex << unsigned(state) << " type " << o->type;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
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
