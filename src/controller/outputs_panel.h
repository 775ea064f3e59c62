#pragma once
// Controller outputs, boot loader, external state, battery and options.
#include <QObject>
#include <QPushButton>
#include <array>

#include "window/panel_context.h"
#include "window/widgets.h"

class QLabel;

namespace fc {

class OutputsPanel : public QObject {
  Q_OBJECT
 public:
  explicit OutputsPanel(PanelContext& ctx);

  // Command 26 with the selector of output button i (outputButtons() order).
  void outputClick(int i);
  void btOffAClick() { outputClick(0); }
  void btSkrClick() { outputClick(1); }
  void btAlarmClick() { outputClick(2); }
  void btFireClick() { outputClick(3); }
  void btOnR3Click() { outputClick(4); }
  void bnOfR3Click() { outputClick(5); }
  void btOnR4Click() { outputClick(6); }
  void btOfR4Click() { outputClick(7); }
  void btOnR5Click() { outputClick(8); }
  void btOfR5Click() { outputClick(9); }
  void btOnR6Click() { outputClick(10); }
  void btOfR6Click() { outputClick(11); }

  void Button2Click();
  void Button3Click();
  // The controller poll calls it as a click when status bit 1 is set.
  void sbSerrClick();
  void sbUakkClick();
  void sbRoptClick();
  void btWoptClick();

  // The line-status edits, also filled by the device table's state read.
  Edit* edNaD1() const { return m_lineStatus[0]; }
  Edit* edNaS1() const { return m_lineStatus[1]; }
  Edit* edNaD2() const { return m_lineStatus[2]; }
  Edit* edNaS2() const { return m_lineStatus[3]; }

 private:
  PanelContext& m_ctx;
  std::array<QPushButton*, 12> m_outputs{};
  QLabel* m_stR12;
  QLabel* m_stR36;
  QPushButton* m_button2;
  QPushButton* m_button3;
  SpeedButton* m_sbSerr;
  Edit* m_edSext;
  QLabel* m_stR63tamp;
  Edit* m_edStaR;
  SpeedButton* m_sbUakk;
  Edit* m_edUakk;
  SpeedButton* m_sbRopt;
  MaskEdit* m_meOpt;
  QPushButton* m_btWopt;
  std::array<Edit*, 4> m_lineStatus{};
};

}  // namespace fc
