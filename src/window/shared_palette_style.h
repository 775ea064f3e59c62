#pragma once

#include <QPalette>
#include <QProxyStyle>

#include <vector>

namespace fc {

// The stock styles keep a drawn button bevel in the pixmap cache under a key
// that includes the palette's cache key. Every widget under a window with a
// palette of its own holds a palette object of its own, so no two buttons
// ever share a bevel and each is drawn afresh from antialiased rounded
// rectangles, which was the largest single cost of the window's first paint.
// This style gives the base style one palette object per set of colours, so
// buttons of the same size, state and colours are drawn once; over Fusion a
// wide panel is also made from one drawn at a fixed width. A frame's sunken
// box is filled rather than stroked. What is drawn does not change.
class SharedPaletteStyle : public QProxyStyle {
 public:
  explicit SharedPaletteStyle(QStyle* base);

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                   const QWidget* w = nullptr) const override;

  // A palette with the colours of `p`, the same object for equal colours.
  QPalette shared(const QPalette& p) const;

 private:
  template <class Option>
  void drawSharedPanel(const Option& in, QPainter* p, const QWidget* w) const;
  void drawButtonPanel(QStyleOption& o, QPainter* p, const QWidget* w) const;

  mutable std::vector<QPalette> m_palettes;
  bool m_widens;        // the base is Fusion
  bool m_commonFrames;  // the base draws a QFrame's box as the common style does
};

// Puts a SharedPaletteStyle over a fresh instance of the application's style.
void installSharedPaletteStyle();

}  // namespace fc
