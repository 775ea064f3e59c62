#pragma once
// What the script's input commands do to a control. Each returns an error
// text (a script error), or empty.
#include <QPoint>
#include <QString>

#include "script_controls.h"

namespace fc {

// Replaces the text as a paste would: masks apply, key filters do not.
QString setControlText(const ScriptTarget& t, const QString& text);
// Each character as a key press to the control, through its key filter.
// Into an edit linear in the text's length: edits echo nothing while the keys arrive.
QString typeIntoControl(const ScriptTarget& t, const QString& text);
QString clickControl(const ScriptTarget& t);
QString doubleClickControl(const ScriptTarget& t);
QString doubleClickCell(const ScriptTarget& t, QPoint cell);
// As the in-place editor would leave it: the editor mask applies.
QString editGridCell(const ScriptTarget& t, QPoint cell, const QString& text);

}  // namespace fc
