#pragma once
// Window-wide controls: the controller address spinner, the two help memos
// with their static texts, and the display-mode button.
#include <QObject>

#include "window/panel_context.h"
#include "tables/display_mode.h"
#include "window/widgets.h"

namespace fc {

class MainPanel : public QObject {
  Q_OBJECT
 public:
  MainPanel(PanelContext& ctx, MaskEdit* meAdrK);

  void spAddrKUpClick();
  void spAddrKDownClick();
  void stSobReacClick();
  void stParamClick();
  void sbHexTxtClick();

  // What the table areas read when they fill their grids.
  DisplayMode displayMode() const { return displayModeOfCaption(m_sbHexTxt->text().toStdString()); }
  SpeedButton* sbHexTxt() const { return m_sbHexTxt; }

 signals:
  // After every switch; the table areas enable or disable their writes.
  void displayModeChanged(DisplayMode mode);

 private:
  void stepAddress(int delta);

  PanelContext& m_ctx;
  MaskEdit* m_meAdrK;
  SpinButton* m_spAddrK;
  Memo* m_memo1;
  Memo* m_memo2;
  StaticText* m_stSobReac;
  StaticText* m_stParam;
  SpeedButton* m_sbHexTxt;
};

}  // namespace fc
