#pragma once
// A grid of text cells addressed (column, row) with fixed header rows,
// owner-drawn state colours and an optional in-place editor mask.
//
// One frame and one viewport that paint every cell themselves: an item view
// (a model, a selection model, two header views) per grid made up a third of
// the window's start-up. Keys, mouse, scrolling and the in-place editor work
// as the table view they replace did: per-cell scrolling without scroll bars,
// Tab and Shift+Tab wrapping through the cells, an editor opened by a typed
// key or F2 and committed by Return, Tab or leaving it.
#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "key_filter.h"

class QScrollBar;

namespace fc {

class MaskEdit;


class StringGrid : public QFrame {
  Q_OBJECT
 public:
  StringGrid(int cols, int rows, int fixedRows, QWidget* parent = nullptr);
  ~StringGrid() override;

  int colCount() const { return m_cols; }
  int columnCount() const { return m_cols; }
  int rowCount() const { return m_rows; }
  int fixedRows() const { return m_fixedRows; }
  QString cell(int col, int row) const;
  // Nothing outside the grid; a text the cell already shows costs a compare.
  void setCell(int col, int row, const QString& text);
  // The same for a decoder's UTF-8 text, converted only when it differs.
  void setCellUtf8(int col, int row, std::string_view text);
  QStringList rowTexts(int row) const;

  void setDefaultColWidth(int w);
  void setColWidth(int col, int w);
  void setDefaultRowHeight(int h);
  int columnWidth(int col) const;
  int rowHeight(int row) const;
  void setEditable(bool on);
  // Narrower, closer letters: the window's font is wider than the one the
  // 17-pixel cells were laid out for, and two-letter texts ("Ош", "Dm")
  // would lose their last stroke.
  void setNarrowText();
  bool editable() const { return m_editable; }

  // Key filter for typing into a cell; given the cell it is typed into.
  using CellKeyFilter = std::function<std::optional<QChar>(int col, int row, QChar c)>;
  void setKeyFilter(CellKeyFilter f) { m_keyFilter = std::move(f); }
  std::optional<QChar> filterKey(int col, int row, QChar c) const;
  // Mask of the in-place editor ("!AA;1;_"), empty for none.
  void setEditorMask(const QString& mask) { m_editorMask = mask; }
  // Most characters the in-place editor takes (0: no limit); a grid without a mask.
  void setEditorMaxLength(int n) { m_editorMaxLength = n; }
  int editorMaxLength() const { return m_editorMaxLength; }
  const QString& editorMask() const { return m_editorMask; }

  // State colouring: the background of a non-fixed cell, or nullopt for the
  // grid's own colour. Text is black on a state colour.
  using CellColour = std::function<std::optional<QColor>(int col, int row)>;
  void setCellColour(CellColour f);
  // The background as drawn: the state colour, clWindow, or clBtnFace for fixed rows.
  QColor drawnColour(int col, int row) const;

  // Sets a cell as the in-place editor would, and reports it as edited.
  void editCell(int col, int row, const QString& text);

  // The cell the keys act on (-1 for none yet), row first as in Qt's tables.
  int currentRow() const { return m_curRow; }
  int currentColumn() const { return m_curCol; }
  void setCurrentCell(int row, int col);
  // Opens the in-place editor on a cell below the fixed rows, whatever key would.
  void openEditor(int col, int row);
  // Puts what the open editor holds into its cell, the editor staying open.
  void commitEditor();

  // A horizontal scroll bar under the cells, for a grid wider than its view.
  void showHorizontalScrollBar();

  // The area inside the frame where the cells are; the places below are in it.
  QWidget* viewport() const { return m_viewport; }
  // A cell's rectangle as shown (without its grid line), scrolled.
  QRect cellRect(int col, int row) const;
  int columnAt(int x) const;
  int rowAt(int y) const;
  // Scrolls by whole cells, as the keys do, until the cell is in view.
  void scrollToCell(int col, int row);

 signals:
  void cellDoubleClicked2(int col, int row);
  void cellEdited(int col, int row);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  enum class Move { Up, Down, Left, Right, Home, End, PageUp, PageDown, Next, Previous };
  enum class Trigger { AnyKey, EditKey, All };
  enum class EndHint { None, Next, Previous };
  struct Cell {
    int col = -1, row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
    bool operator==(const Cell& o) const { return col == o.col && row == o.row; }
  };

  QString* shownText(int col, int row) {
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows) return nullptr;
    return &m_texts[size_t(row) * size_t(m_cols) + size_t(col)];
  }
  bool inGrid(int col, int row) const { return col >= 0 && row >= 0 && col < m_cols && row < m_rows; }
  void storeText(int col, int row, QString text);
  void updateCell(int col, int row);

  void paintCells(QPaintEvent* e);
  void viewKeyPress(QKeyEvent* e);
  void leaveGrid(bool next);
  void keyboardSearch(const QString& text);
  Cell moveCursor(Move m, Qt::KeyboardModifiers mods) const;
  void makeCurrent(Cell c, bool autoScroll);
  Cell cellAtPoint(QPoint p) const;
  void mousePress(QMouseEvent* e);
  void mouseMove(QMouseEvent* e);
  void mouseDoubleClick(QMouseEvent* e);
  void wheel(QWheelEvent* e);

  // Scrolling by whole columns and rows: the first column and row shown.
  int colPos(int col) const;
  int rowPos(int row) const;
  int maxFirstCol() const;
  int maxFirstRow() const;
  void setFirst(int col, int row);
  QRect viewRect() const;
  void layoutInside();
  void syncScrollBar();

  bool edit(Trigger t, QEvent* e);
  void showEditorText();
  void placeEditor();
  void commit(QWidget* ed);
  void closeEditor(QWidget* ed, EndHint hint);
  bool editorEvent(QEvent* e);

  int m_cols, m_rows, m_fixedRows;
  std::vector<int> m_colW, m_rowH;
  std::vector<QString> m_texts;
  QWidget* m_viewport;
  QScrollBar* m_hbar = nullptr;
  bool m_editable = false;
  CellKeyFilter m_keyFilter;
  QString m_editorMask;
  int m_editorMaxLength = 0;
  CellColour m_cellColour;

  int m_curCol = -1, m_curRow = -1;
  int m_firstCol = 0, m_firstRow = 0;
  bool m_scrollOnShow = false;
  // A click scrolls to its cell only after the double-click time, so a
  // double click lands on the cell it began on.
  QBasicTimer m_delayedScroll;
  Cell m_pressed;
  QBasicTimer m_autoScroll;
  int m_autoScrollCount = 0;
  int m_wheelX = 0, m_wheelY = 0;
  QString m_search;
  QElapsedTimer m_searchTime;

  QPointer<MaskEdit> m_editor;
  Cell m_edited;
  bool m_committing = false;
};

}  // namespace fc
