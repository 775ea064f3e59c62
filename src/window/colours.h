#pragma once
// The named colours the console uses, and a per-widget colour that the
// script runner and tests can read back by name.
#include <QColor>
#include <QString>

class QWidget;

namespace fc {

inline const QColor clRed{255, 0, 0};
inline const QColor clLime{0, 255, 0};
inline const QColor clYellow{255, 255, 0};
inline const QColor clAqua{0, 255, 255};
inline const QColor clSilver{192, 192, 192};
inline const QColor clWindow{255, 255, 255};
inline const QColor clBtnFace{240, 240, 240};
inline const QColor clBlack{0, 0, 0};

// "clRed" ... or "#RRGGBB".
QString colorName(const QColor& c);

// Background colour of an edit (its Color property): sets the palette and
// remembers the colour for colorOf().
void setColor(QWidget* w, const QColor& c);
QColor colorOf(const QWidget* w);

}  // namespace fc
