#include "key_list_panel.h"

#include "window/make.h"

namespace fc {

KeyListPanel::KeyListPanel(PanelContext& ctx) : QObject(ctx.form), m_ctx(ctx) {
  QWidget* f = ctx.form;
  // The toggle sits in the group area, beside the commands that use it.
  m_sbAddNtm = makeSpeedButton(f, "sbAddNtm", "-", "доб Ntm", 192, 232, 18, 18);
  m_edNtm = makeEdit(f, "edNtm", "Nkey", 828, 286, 70, 18);
  m_edNtm->setToolTip(QString::fromUtf8("Ntm"));
  connect(m_sbAddNtm, &QToolButton::clicked, this, [this] { sbAddNtmClick(); });
}

void KeyListPanel::sbAddNtmClick() {
  m_sbAddNtm->setText(m_sbAddNtm->text() == "-" ? QStringLiteral("+") : QStringLiteral("-"));
}

std::string KeyListPanel::keySuffix() const {
  if (m_sbAddNtm->text() != "+") return {};
  return m_edNtm->text().toStdString();
}

}  // namespace fc
