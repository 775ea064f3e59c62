#pragma once
// Extinguishing on the group of edNgr: start, automatic, manual, ПП on, and
// the route time and line number settings.
#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "window/panel_context.h"
#include "window/widgets.h"

namespace fc {

class ExtinguishingPanel : public QObject {
  Q_OBJECT
 public:
  // groupText: the text of edNgr, read at the moment of each action;
  // keySuffix: what the key toggle adds to the mode commands.
  ExtinguishingPanel(PanelContext& ctx, std::function<std::string()> groupText,
                     std::function<Checked<std::string>()> keySuffix);

  void sbGoAptClick();
  void sbAptClick();
  void sbHptClick();
  void sbOnPPClick();
  void sbTmarshClick();
  void edTmarshDblClick();
  void sbRdNmagisClick();
  void edNmagisDblClick();

 private:
  void command(uint8_t code);
  std::optional<int> group();
  std::optional<int> decimal(const Edit* e);

  PanelContext& m_ctx;
  std::function<std::string()> m_groupText;
  std::function<Checked<std::string>()> m_keySuffix;
  std::array<SpeedButton*, 4> m_commands{};
  SpeedButton* m_sbTmarsh;
  Edit* m_edTmarsh;
  SpeedButton* m_sbRdNmagis;
  Edit* m_edNmagis;
};

}  // namespace fc
