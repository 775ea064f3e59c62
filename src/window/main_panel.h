#pragma once
// Window-wide controls: the controller address spinner, the two help memos
// with their static texts, and the display-mode button.
#include <QObject>

#include "panel_context.h"
#include "widgets.h"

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

  // "txt" or "hex": what the table areas read when they fill their grids.
  QString displayMode() const { return m_sbHexTxt->text(); }
  SpeedButton* sbHexTxt() const { return m_sbHexTxt; }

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
