#pragma once
// The key list: listing, counting, writing from a file, erasing, rights, and
// the key toggle that the group and extinguishing commands consult.
#include <QObject>
#include <string>

#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

class KeyListPanel : public QObject {
  Q_OBJECT
 public:
  explicit KeyListPanel(PanelContext& ctx);

  void sbAddNtmClick();

  // What a command that may carry the key number appends to its payload:
  // the text of edNtm while the toggle reads "+", else nothing.
  std::string keySuffix() const;

 private:
  PanelContext& m_ctx;
  SpeedButton* m_sbAddNtm;
  Edit* m_edNtm;
};

}  // namespace fc
