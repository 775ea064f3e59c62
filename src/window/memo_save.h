#pragma once
// "Сохранить как…" of a memo: its lines to a text file, or, where the memo
// offers it, the same content as CSV.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

namespace fc {

class UiServices;

extern const char* const kSaveAsText;  // the menu entry

// Asks for the file and writes it whole (a failed write leaves no half
// file). csv, when given, is offered as a second file type. False when
// cancelled or not written; a failure is told in a message box.
bool saveMemoAs(UiServices& ui, QWidget* parent, const QStringList& lines,
                const std::function<QByteArray()>& csv = {});

// The right-click menu of a memo (an event log or a plain memo), as a right
// click would show it; null for any other control. The caller owns it.
QMenu* memoContextMenu(QWidget* memo);

// The lines as a text file: UTF-8, each ended by a line break.
QByteArray memoText(const QStringList& lines);

}  // namespace fc
