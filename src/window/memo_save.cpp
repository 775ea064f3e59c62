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
  const QByteArray data = csv && chosen == csvType ? csv() : memoText(lines);
  const auto fail = [&](const QString& why) {
    ui.message(parent, QString::fromUtf8("Не удалось сохранить %1: %2").arg(path, why));
    return false;
  };
  // The file is made anew beside the old one and put in its place: a device,
  // a FIFO or a folder named here would be replaced by a plain file.
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return fail(info.isDir() ? QStringLiteral("Filename refers to a directory")
                                                                : QStringLiteral("not a regular file"));
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
  // The write lands in the file's buffer; a full disk shows only when it is
  // flushed, and commit() would put an empty file in place without a word.
  if (f.write(data) != data.size() || !f.flush()) {
    const QString why = f.errorString();
    f.cancelWriting();
    return fail(why);
  }
  if (!f.commit()) return fail(f.errorString());
  return true;
}

}  // namespace fc
