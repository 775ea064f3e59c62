#pragma once
// A grid of text cells addressed (column, row) with fixed header rows,
// owner-drawn state colours and an optional in-place editor mask.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "key_filter.h"

namespace fc {

class StringGrid : public QTableWidget {
  Q_OBJECT
 public:
  StringGrid(int cols, int rows, int fixedRows, QWidget* parent = nullptr);
  // The model outlives the texts kept here: it is told to stop calling back first.
  ~StringGrid() override;

  int colCount() const { return columnCount(); }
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
  void setCellColour(CellColour f) { m_cellColour = std::move(f); viewport()->update(); }
  // The background as drawn: the state colour, clWindow, or clBtnFace for fixed rows.
  QColor drawnColour(int col, int row) const;

  // Sets a cell as the in-place editor would, and reports it as edited.
  void editCell(int col, int row, const QString& text);

 signals:
  void cellDoubleClicked2(int col, int row);
  void cellEdited(int col, int row);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  int m_fixedRows;
  bool m_editable = false;
  CellKeyFilter m_keyFilter;
  QString m_editorMask;
  int m_editorMaxLength = 0;
  CellColour m_cellColour;
  bool m_settingByCode = false;
  // What every cell shows, row by row, refreshed from the model's own change
  // signals, so it holds whatever way a cell was changed.
  void refreshTexts(const QModelIndex& topLeft, const QModelIndex& bottomRight);
  void rebuildTexts();
  QString* shownText(int col, int row) {
    if (col < 0 || row < 0 || col >= m_textCols) return nullptr;
    const size_t i = size_t(row) * size_t(m_textCols) + size_t(col);
    return i < m_texts.size() ? &m_texts[i] : nullptr;
  }
  std::vector<QString> m_texts;
  int m_textCols = 0;
  // An open editor on the cell shows its text again (see setCell).
  void refreshEditorAt(int col, int row);
};

}  // namespace fc
