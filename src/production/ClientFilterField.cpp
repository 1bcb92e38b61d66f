/*
 * Pairs a name box with a picker button in a list's filter row and keeps the chosen client's id
 * beside the text, so the list can filter by either.
 */
#include "production/ClientFilterField.h"

#include <QLineEdit>
#include <QToolButton>

#include "common/grid/ListWindow.h"
#include "common/ui/FormKit.h"
#include "common/ui/Navigator.h"

ClientFilterField::ClientFilterField(ListPanel* panel, const QString& label) : QObject(panel) {
  edit = panel->AddFilterEdit(label, 140);
  cmdChoose = FormKit::PickerButton(panel, "cmdChooseClient", QStringLiteral("选择顾客"));
  cmdChoose->setEnabled(Nav().Offered(Navigator::Destination::MasterData));
  panel->AddFilterWidget(cmdChoose);
  // textEdited comes from typing only, so the setText calls in this class leave the chosen id in
  // place.
  connect(edit, &QLineEdit::textEdited, this, [this] { clientId_ = 0; });
  connect(cmdChoose, &QToolButton::clicked, this, [this, panel] {
    int id = 0;
    QString name;
    if (!Nav().ChooseClient(panel, &id, &name) || id <= 0) return;
    clientId_ = id;
    edit->setText(name);
    panel->RunQuery();
  });
}

void ClientFilterField::Fix(int clientId, const QString& name) {
  clientId_ = clientId;
  edit->setText(name);
  edit->setReadOnly(true);
  cmdChoose->setEnabled(false);
}

QString ClientFilterField::Text() const { return edit->text(); }
