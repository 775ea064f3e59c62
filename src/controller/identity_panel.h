#pragma once
// Controller identity ("АVSid" and its grid) and the address search ("ПоискК").
#include <QObject>

#include "window/panel_context.h"
#include "window/string_grid.h"
#include "window/widgets.h"

namespace fc {

class IdentityPanel : public QObject {
  Q_OBJECT
 public:
  // meAdrK is the controller address edit of the link row.
  IdentityPanel(PanelContext& ctx, MaskEdit* meAdrK);

  void sbAVSClick();
  void sgDataAVSIdDblClick();
  void sbFindKClick();

  bool searching() const { return m_searching; }
  StringGrid* sgDataAVSId() const { return m_sgDataAVSId; }

 private:
  void setCells(const QString& a, const QString& v, const QString& s, const QString& id);

  PanelContext& m_ctx;
  MaskEdit* m_meAdrK;
  SpeedButton* m_sbFindK;
  SpeedButton* m_sbAVS;
  StringGrid* m_sgDataAVSId;
  bool m_searching = false;   // the search flag a second click clears
  bool m_searchLoop = false;  // a search loop is on the stack
  bool m_following = false;   // meAdrK follows a written address: the cells stay
};

}  // namespace fc
