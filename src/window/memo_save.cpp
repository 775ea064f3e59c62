#include "memo_save.h"

#include <QFileInfo>
#include <QSaveFile>

#include "line_log.h"
#include "ui_services.h"
#include "widgets.h"

namespace fc {

const char* const kSaveAsText = "Сохранить как…";

namespace {

const char* const kTextFilter = "Текст (*.txt)";
const char* const kCsvFilter = "CSV (*.csv)";

}  // namespace

QMenu* memoContextMenu(QWidget* w) {
  if (auto* log = qobject_cast<LineLog*>(w)) return log->createContextMenu(nullptr);
  if (auto* memo = qobject_cast<Memo*>(w)) return memo->createContextMenu(nullptr);
  return nullptr;
}

QByteArray memoText(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toUtf8() + '\n';
  return out;
}

bool saveMemoAs(UiServices& ui, QWidget* parent, const QStringList& lines,
                const std::function<QByteArray()>& csv) {
  const QString text = QString::fromUtf8(kTextFilter), csvType = QString::fromUtf8(kCsvFilter);
  QString chosen = text;
  const QString path = ui.saveFileName(parent, csv ? text + ";;" + csvType : text, &chosen);
  if (path.isEmpty()) return false;
  // The save writes a new file and renames it over the old one: a FIFO or a
  // device named here would be replaced by a plain file.
  const QFileInfo existing(path);
  if (existing.exists() && !existing.isFile() && !existing.isDir()) {
    ui.message(parent, QString::fromUtf8("Не удалось сохранить %1: not a regular file").arg(path));
    return false;
  }
  const QByteArray data = csv && chosen == csvType ? csv() : memoText(lines);
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit()) return true;
  ui.message(parent, QString::fromUtf8("Не удалось сохранить %1: %2").arg(path, f.errorString()));
  return false;
}

}  // namespace fc
