#pragma once
// Mouse and keyboard input as the engineer would give it, sent through the
// application so that key preview, event filters and focus all take part.
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace fc {

void sendClick(QWidget* w, QPoint pos);
void sendDoubleClick(QWidget* w, QPoint pos);
// A key press and its release.
void sendKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text);
// The key that produces a typed character.
Qt::Key keyOfChar(QChar c);
// The text a key gives with these modifiers (none with Alt, control characters with Ctrl).
QString textOfKey(Qt::Key key, Qt::KeyboardModifiers mods);

}  // namespace fc
