#pragma once
// The group table area: the group grid with its three rows, the table
// write, the group count, the group number and arm / disarm.
#include <QObject>
#include <functional>
#include <string>

#include "display_mode.h"
#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

class QPushButton;

namespace fc {

class GroupTablePanel : public QObject {
  Q_OBJECT
 public:
  // displayMode: the mode in force, read when the table is filled or
  // written. keySuffix: the key
  // number the group commands append (empty when the key toggle is off;
  // refused when edNtm holds no whole key number).
  GroupTablePanel(PanelContext& ctx, std::function<DisplayMode()> displayMode,
                  std::function<Checked<std::string>()> keySuffix);

  // The "Сост.Гр." button; the poll cycle calls it as a click.
  void sbSostGrClick();
  void btWstsGrClick();
  void sbKolGrClick();
  void btWkolGrClick();
  void snNgrpUpClick();
  void snNgrpDownClick();
  void sbSetGrClick() { groupCommand(24); }
  void sbClrGrClick() { groupCommand(25); }

  // The switch to text mode disables the table write; so does the loop search.
  void displayModeChanged(DisplayMode mode);
  void disableWrite();

  // The group number the group and extinguishing commands act on.
  QString edNgrText() const { return m_edNgr->text(); }
  StringGrid* sgGr() const { return m_sgGr; }

 private:
  void groupCommand(uint8_t code);
  void stepGroupNumber(int (*step)(int));

  PanelContext& m_ctx;
  std::function<DisplayMode()> m_displayMode;
  std::function<Checked<std::string>()> m_keySuffix;
  StringGrid* m_sgGr;
  QPushButton* m_btWstsGr;
  Edit* m_edKolGr;
  Edit* m_edNgr;
};

}  // namespace fc
