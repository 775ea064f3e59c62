#pragma once
// A read-only memo for long logs: it keeps its lines as they came and lays
// out only the visible ones, so a line costs the same at 130,000 as at 10.
// Lines can be selected with the mouse (Shift extends, Ctrl+A all) and
// copied with Ctrl+C.
#include <QAbstractScrollArea>
#include <QMenu>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class LineLog : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit LineLog(QWidget* parent = nullptr);

  QStringList lines() const;
  void setLines(const QStringList& lines);
  void addLine(const QString& line);
  void addLines(const std::vector<std::string>& utf8Lines);
  void addLineUtf8(std::string_view utf8);
  void clearLines();
  int lineCount() const { return static_cast<int>(m_starts.size()); }
  QString line(int i) const;
  QString selectedText() const;
  void selectAll();
  void copy() const;
  // The right-click menu: copy and select all, then what the owner adds.
  QMenu* createContextMenu(QWidget* parent);
  void setMenuExtras(std::function<void(QMenu*)> extras) { m_menuExtras = std::move(extras); }

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  int lineHeight() const;
  int visibleLines() const;
  int lineAt(int y) const;
  void linesChanged();
  void updateScrollRange();
  void repaintSoon();
  void append(std::string_view utf8);

  // All lines in one UTF-8 buffer, converted only when painted: no
  // allocation per line.
  std::string m_text;
  std::vector<size_t> m_starts;
  int m_anchor = -1;                 // selection: lines anchor..cursor
  int m_cursor = -1;
  QElapsedTimer m_sincePaint;
  QTimer m_repaint;
  std::function<void(QMenu*)> m_menuExtras;
};

}  // namespace fc
