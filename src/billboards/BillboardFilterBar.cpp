/*
 * Builds a row of captioned filter boxes from a list of entries and reads them back as one
 * BillboardFilter. The constructor passes each entry to Add, which creates the widget, keeps it in
 * a public member and has AddUnit join it to its caption. Boxes that were not asked for stay null,
 * so Filter, SetSuggestions and the choosers test for that. User actions surface as the single
 * signal Changed, which carries no data: the receiver calls Filter to get the current state of the
 * boxes.
 */
#include "billboards/BillboardFilterBar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "billboards/BillboardListLogic.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/BillboardStore.h"
#include "common/grid/ListWindow.h"
#include "common/ui/FlowLayout.h"
#include "common/ui/Navigator.h"
#include "datastore/SqlDialect.h"

// ---------------------------------------------------------------- ChooserEdit

ChooserEdit::ChooserEdit(QWidget* parent) : QLineEdit(parent), button_(new QPushButton(parent)) {
  button_->setText(QStringLiteral("…"));
  button_->setFixedWidth(26);
  // In a dialog, Enter in the edit would click an auto-default button and open the chooser instead
  // of just running the filter.
  button_->setAutoDefault(false);
  connect(button_, &QPushButton::clicked, this, [this] { Q_EMIT ChooseRequested(); });
}

// The edit and its button are created as siblings, so both are moved into a common box here. The
// edit's old parent has to be read before setParent(box) replaces it.
void ChooserEdit::AddTo(ListPanel* panel, const QString& label) {
  auto* box = new QWidget(parentWidget());
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  setParent(box);
  button_->setParent(box);
  h->addWidget(this);
  h->addWidget(button_);
  panel->AddFilterWidget(box, label);
}

void ChooserEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  Q_EMIT ChooseRequested();
}

// ---------------------------------------------------------------- BillboardFilterBar

BillboardFilterBar::BillboardFilterBar(const QList<Entry>& entries, QWidget* parent)
    : QFrame(parent), flow_(new FlowLayout(this, 14, 5)) {
  // The style sheet selects by this name. QLabel derives from QFrame, so a plain QFrame rule would
  // draw the border round every caption too.
  setObjectName(QStringLiteral("filterArea"));
  setStyleSheet(
      QStringLiteral("QFrame#filterArea { background: #F4F6F9; border: 1px solid #D5DBE3; "
                     "border-radius: 3px; }"));
  flow_->setContentsMargins(8, 5, 8, 5);
  for (const Entry& e : entries) Add(e);
}

void BillboardFilterBar::Add(const Entry& e) {
  using BillboardList::EnabledStateItems;
  using BillboardStatus::ReserveItems;
  switch (e.box) {
    case Box::Code:
      code = new QLineEdit(this);
      code->setObjectName(QStringLiteral("EditCode"));
      code->setFixedWidth(90);
      // Longer text cannot match a stored code; the store would cut it anyway.
      code->setMaxLength(Sql::kLikeTextLimit);
      connect(code, &QLineEdit::returnPressed, this, &BillboardFilterBar::Changed);
      AddUnit(code, e.caption);
      break;
    case Box::AddressOrName:
      addressOrName = SuggestionBox("cmbAddress", 130);
      addressOrName->setToolTip(QStringLiteral("地址、名称或区域，可输入拼音首字母"));
      AddUnit(addressOrName, e.caption);
      break;
    case Box::Place:
      place = SuggestionBox("cmbPlace", 130);
      place->setToolTip(QStringLiteral("地址或区域"));
      AddUnit(place, e.caption);
      break;
    case Box::Type:
      AddUnit(type = SuggestionBox("cmbType", 100), e.caption);
      break;
    case Box::Style:
      AddUnit(style = SuggestionBox("cmbStyle", 100), e.caption);
      break;
    case Box::Size:
      AddUnit(size = SuggestionBox("cmbSize", 90), e.caption);
      break;
    case Box::Position:
      AddUnit(position = SuggestionBox("cmbPosition", 76), e.caption);
      break;
    case Box::Route:
      AddUnit(route = SuggestionBox("cmbRoute", 100), e.caption);
      break;
    case Box::Area:
      AddUnit(area = SuggestionBox("cmbArea", 100), e.caption);
      break;
    case Box::Salesperson:
      salesperson = Chooser("EditSalesperson", 80, QStringLiteral("双击或点击右侧按钮选择业务员"));
      connect(salesperson, &ChooserEdit::ChooseRequested, this,
              &BillboardFilterBar::ChooseSalesperson);
      AddUnit(salesperson, e.caption);
      break;
    case Box::Client:
      client = Chooser("EditClientName", 120,
                       QStringLiteral("签过合同的顾客（任一合同）；双击或点击右侧按钮选择顾客"));
      connect(client, &ChooserEdit::ChooseRequested, this, &BillboardFilterBar::ChooseClient);
      AddUnit(client, e.caption);
      break;
    case Box::EnabledState:
      enabledState = ChoiceBox("cmbEnabledState", EnabledStateItems());
      // A filled combo box starts at index 0, here 禁用. Index 1 matches the default of
      // BillboardFilter::enabledState, so showing the box does not by itself change the list.
      enabledState->setCurrentIndex(BillboardList::UseEnabled);
      AddUnit(enabledState, e.caption);
      break;
    case Box::Reserve:
      AddUnit(reserve = ChoiceBox("cmbReserve", ReserveItems()), e.caption);
      break;
    case Box::State:
      // The entry has to bring its items: an empty combo box has index -1, and Filter would pass
      // that on as the state.
      AddUnit(state = ChoiceBox("cmbState", e.items), e.caption);
      break;
  }
}

void BillboardFilterBar::AddUnit(QWidget* field, const QString& caption) {
  // A caption and its box are one item of the flow, so a wrap never parts them.
  auto* unit = new QWidget(this);
  auto* h = new QHBoxLayout(unit);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  if (!caption.isEmpty()) {
    auto* l = new QLabel(caption, unit);
    l->setBuddy(field);
    h->addWidget(l);
  }
  field->setParent(unit);
  h->addWidget(field);
  // The chooser's button is a child of the bar, not of the edit, so it does not follow the edit
  // into the unit and has to be moved separately.
  if (auto* chooser = qobject_cast<ChooserEdit*>(field)) {
    chooser->Button()->setParent(unit);
    h->addWidget(chooser->Button());
  }
  flow_->addWidget(unit);
}

QComboBox* BillboardFilterBar::SuggestionBox(const char* name, int width) {
  auto* c = new QComboBox(this);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  // Enter runs the filter with the typed text and must not add that text to the suggestions.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(width);
  c->setMaxVisibleItems(20);
  c->lineEdit()->setMaxLength(Sql::kLikeTextLimit);
  // activated fires on a user's choice, not when code fills the box or sets its index, so
  // SetSuggestions does not start a query.
  connect(c, &QComboBox::activated, this, &BillboardFilterBar::Changed);
  connect(c->lineEdit(), &QLineEdit::returnPressed, this, &BillboardFilterBar::Changed);
  return c;
}

QComboBox* BillboardFilterBar::ChoiceBox(const char* name, const QStringList& items) {
  auto* c = new QComboBox(this);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(items);
  connect(c, &QComboBox::activated, this, &BillboardFilterBar::Changed);
  return c;
}

ChooserEdit* BillboardFilterBar::Chooser(const char* name, int width, const QString& hint) {
  auto* e = new ChooserEdit(this);
  e->setObjectName(QString::fromLatin1(name));
  e->setFixedWidth(width);
  e->setToolTip(hint);
  e->setMaxLength(Sql::kLikeTextLimit);
  connect(e, &QLineEdit::returnPressed, this, &BillboardFilterBar::Changed);
  return e;
}

void BillboardFilterBar::PlaceIn(ListPanel* panel) {
  // The panel stacks its filter area, commands and grid; the bar goes first.
  if (auto* box = qobject_cast<QBoxLayout*>(panel->layout())) box->insertWidget(0, this);
}

void BillboardFilterBar::AddWidget(QWidget* widget) {
  widget->setParent(this);
  flow_->addWidget(widget);
}

// Includes text typed but not yet confirmed with Enter. The choice lists return positions, so the
// order of their items carries the meaning: 暂时停用 gives enabledState 2. A window with only the code
// box and A01 typed gets code A01, empty texts and enabledState 1.
BillboardFilter BillboardFilterBar::Filter() const {
  auto text = [](const QComboBox* c) { return c ? c->currentText() : QString(); };
  BillboardFilter f;
  if (code) f.code = code->text();
  f.addressOrName = text(addressOrName);
  f.place = text(place);
  f.type = text(type);
  f.style = text(style);
  f.size = text(size);
  f.position = text(position);
  f.route = text(route);
  f.area = text(area);
  if (salesperson) f.salesperson = salesperson->text();
  if (client) f.client = client->text();
  // Lists the window does not show keep the struct's defaults.
  if (enabledState) f.enabledState = enabledState->currentIndex();
  if (reserve) f.reserve = reserve->currentIndex();
  if (state) f.state = state->currentIndex();
  return f;
}

void BillboardFilterBar::SetSuggestions(QComboBox* box, const QStringList& values) {
  if (!box) return;
  // clear() also empties the edit line, so the typed text is set aside and put back last. With A
  // typed and the values A and B, the list becomes blank, A, B and the line still reads A.
  const QString typed = box->currentText();
  box->clear();
  box->addItem(QString());
  box->addItems(values);
  box->setEditText(typed);
}

void BillboardFilterBar::SetSuggestions(const BillboardSuggestions& s) {
  SetSuggestions(addressOrName, s.areas);
  SetSuggestions(place, s.areas);
  SetSuggestions(area, s.areas);
  SetSuggestions(type, s.types);
  SetSuggestions(style, s.styles);
  SetSuggestions(size, s.sizes);
  SetSuggestions(position, s.positions);
  SetSuggestions(route, s.routes);
}

void BillboardFilterBar::ChooseSalesperson() {
  int id = 0;
  QString name;
  // The null test comes first, so no chooser opens for a window without this box. A false result
  // leaves the text as it was. The id is dropped because the filter goes by name.
  if (!salesperson || !Nav().ChooseStaff(this, &id, &name)) return;
  salesperson->setText(name);
  // setText does not raise returnPressed, so the change has to be announced here.
  Q_EMIT Changed();
}

void BillboardFilterBar::ChooseClient() {
  int id = 0;
  QString name;
  if (!client || !Nav().ChooseClient(this, &id, &name)) return;
  client->setText(name);
  Q_EMIT Changed();
}
