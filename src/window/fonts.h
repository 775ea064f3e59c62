#pragma once

#include <QFont>
#include <QStringList>

namespace fc {

// Gives `f` the first of `families` that is installed as its only family,
// or all of them when none is. Qt picks that same face either way, but for a
// font of several families it also asks the system at once for its fallback
// faces (a sort of every installed font, the largest part of loading a
// font); a font of one family asks only when it meets a character its face
// lacks.
void setFirstInstalledFamily(QFont& f, const QStringList& families);

}  // namespace fc
