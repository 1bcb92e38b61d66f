/*
 * Builds the fields, button bars and label grids of editing dialogs so that they behave alike. The
 * field factories name each widget and leave its lifetime to the Qt parent. LineEdit is the base
 * of the read-only and number boxes and records its typing limit in a property, which
 * SetStoredText reads later. Push buttons come from MakeButton, which keeps Enter from pressing
 * them. FormGrid remembers the next free row and pair, so fields land in the order of the calls.
 */
#include "common/ui/FormKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "common/ui/UiRoutines.h"

#include "common/ui/Icons.h"

namespace FormKit {

namespace {

// Property holding the limit given to LineEdit. The edit's own maxLength cannot serve as the
// record, because SetStoredText may raise it.
const char* const kTypedLimit = "typedLimit";
const QDate kNotSet(1899, 12, 30);

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Inside a dialog a push button is auto-default unless told otherwise, and Enter in an edit
  // could then press it.
  b->setAutoDefault(false);
  b->setMinimumWidth(80);
  // The icon is chosen from the caption, so the caption must be set by now.
  SetCommandIcon(b);
  return b;
}

bool IsMultiLine(const QWidget* w) {
  return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

}  // namespace

// ---------------------------------------------------------------- fields

QLineEdit* LineEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = Named(new QLineEdit(parent), name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setProperty(kTypedLimit, maxLength);
  return e;
}

// With a limit of 20, a text of 26 characters raises the maximum to 26, and a later text of 10
// brings it back to 20. An edit without the property counts as limit 0 and gets 32767, the default
// of QLineEdit. The maximum is set first because setText cuts the text to the one in force.
void SetStoredText(QLineEdit* edit, const QString& text) {
  const int limit = edit->property(kTypedLimit).toInt();
  edit->setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(text.size())) : 32767);
  edit->setText(text);
}

QLineEdit* ShownField(QWidget* parent, const char* name) {
  QLineEdit* e = LineEdit(parent, name);
  e->setReadOnly(true);
  // Tab skips the box, yet a click still lets the user select and copy its text.
  e->setFocusPolicy(Qt::ClickFocus);
  e->setStyleSheet(QStringLiteral("QLineEdit { background: #F4F6F9; }"));
  return e;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength, int lines) {
  auto* m = Named(new QPlainTextEdit(parent), name);
  m->setTabChangesFocus(true);
  m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setFixedHeight(m->fontMetrics().lineSpacing() * std::max(lines, 1) + 12);
  // Pasted text is cut as well as typed text: the column holds no more.
  QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, maxLength] {
    const QString text = m->toPlainText();
    if (text.size() <= maxLength) return;
    // This emits textChanged again; the nested call finds the text within the limit and returns.
    // The cursor is back at the start afterwards, hence the move to the end. What gets cut is the
    // tail of the text, even when the paste went into the middle.
    m->setPlainText(text.left(maxLength));
    m->moveCursor(QTextCursor::End);
  });
  return m;
}

QComboBox* ChoiceList(QWidget* parent, const char* name, const QStringList& entries) {
  auto* c = Named(new QComboBox(parent), name);
  c->addItems(entries);
  return c;
}

void SelectEntry(QComboBox* list, int index) {
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

QComboBox* SuggestionBox(QWidget* parent, const char* name, int maxLength) {
  auto* c = Named(new QComboBox(parent), name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMaxVisibleItems(20);
  // The inner line edit exists only once the box is editable, so this must follow setEditable.
  if (maxLength > 0) c->lineEdit()->setMaxLength(maxLength);
  return c;
}

QLineEdit* NumberBox(QWidget* parent, const char* name, int intDigits, int decimals) {
  QLineEdit* e = LineEdit(parent, name);
  // For 6 whole digits and 2 decimals the pattern is \d{0,6}(\.\d{0,2})?, which takes 123456.78,
  // .5 and an empty box but no seventh whole digit and no minus sign.
  const QString pattern =
      decimals > 0 ? QStringLiteral("\\d{0,%1}(\\.\\d{0,%2})?").arg(intDigits).arg(decimals)
                   : QStringLiteral("\\d{0,%1}").arg(intDigits);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLineEdit* MaskedNumberBox(QWidget* parent, const char* name, const QString& editMask) {
  QLineEdit* e = LineEdit(parent, name);
  SetEditMask(e, editMask);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QSpinBox* CountBox(QWidget* parent, const char* name, int min, int max, const QString& suffix) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(min, max);
  s->setSuffix(suffix);
  return s;
}

QDateEdit* DateBox(QWidget* parent, const char* name) {
  auto* d = Named(new QDateEdit(parent), name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // Qt shows the special text while the date equals the minimum, so the two settings work as a
  // pair. The text is a single space because an empty one switches the feature off.
  d->setMinimumDate(kNotSet);
  d->setSpecialValueText(QStringLiteral(" "));
  return d;
}

// ---------------------------------------------------------------- buttons

QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  return MakeButton(parent, QString::fromUtf8(caption), QString::fromLatin1(name));
}

QToolButton* PickerButton(QWidget* parent, const char* name, const QString& hint,
                          const QString& text) {
  auto* b = Named(new QToolButton(parent), name);
  b->setText(text);
  b->setToolTip(hint);
  return b;
}

// The row has no parent yet; the layout the caller adds it to takes it over.
QHBoxLayout* ButtonRow(const QList<QPushButton*>& buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

SaveCancelBar AddSaveCancelBar(QDialog* dialog, const QString& saveCaption,
                               const QString& saveObjectName, std::function<bool()> save,
                               const QString& cancelCaption) {
  SaveCancelBar bar;
  bar.save = MakeButton(dialog, saveCaption, saveObjectName);
  bar.cancel = MakeButton(dialog, cancelCaption, QStringLiteral("cmdCancel"));
  // The callable moves into the connection, so it outlives this call. A false result leaves the
  // dialog open with its input. save must hold a function, since calling an empty one throws.
  QObject::connect(bar.save, &QPushButton::clicked, dialog, [dialog, save = std::move(save)] {
    if (save()) dialog->accept();
  });
  QObject::connect(bar.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The bar is not placed in the dialog here; the caller adds bar.layout to its own layout.
  bar.layout = ButtonRow({bar.save, bar.cancel});
  return bar;
}

// ---------------------------------------------------------------- labels and rows

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QLabel* RequiredLabel(const QString& text, QWidget* parent) {
  auto* l = Caption(QStringLiteral("<span style='color:#C62828'>*</span>") + text, parent);
  // Fixes the format, so that the span is treated as markup without relying on Qt's detection.
  l->setTextFormat(Qt::RichText);
  return l;
}

QWidget* Row(QWidget* parent, const QList<QWidget*>& widgets, const QList<int>& stretch) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  // Widgets past the end of stretch get 0: a list of just 1 with two widgets gives 1 and 0.
  for (int i = 0; i < widgets.size(); ++i) h->addWidget(widgets[i], stretch.value(i, 0));
  return w;
}

// Pair p has its label in column 2p and its field in column 2p + 1. Only the field columns
// stretch, so spare width goes to the fields. The grid becomes the owner's layout, so the owner
// must not have one already.
FormGrid::FormGrid(QWidget* owner, int pairs)
    : owner_(owner), grid_(new QGridLayout(owner)), pairs_(std::max(pairs, 1)) {
  grid_->setHorizontalSpacing(8);
  grid_->setVerticalSpacing(6);
  for (int p = 0; p < pairs_; ++p) grid_->setColumnStretch(p * 2 + 1, 1);
}

FormGrid& FormGrid::Field(const QString& label, QWidget* field, int span) {
  return Field(Caption(label, owner_), field, span);
}

FormGrid& FormGrid::Required(const QString& label, QWidget* field, int span) {
  return Field(RequiredLabel(label, owner_), field, span);
}

// The other two overloads end here. With two pairs per line, a field of span 2 covers 2 * 2 - 1 =
// 3 columns from column 1; if one pair is already taken, 1 + 2 exceeds 2 and it moves to the next
// line first. The clamp makes an oversized span fill one line.
FormGrid& FormGrid::Field(QWidget* label, QWidget* field, int span) {
  span = std::clamp(span, 1, pairs_);
  if (pair_ + span > pairs_) NextLine();
  if (auto* l = qobject_cast<QLabel*>(label)) {
    if (IsMultiLine(field)) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A buddy the caller has already chosen is kept.
    if (!l->buddy()) l->setBuddy(field);
  }
  grid_->addWidget(label, row_, pair_ * 2, IsMultiLine(field) ? Qt::AlignTop : Qt::Alignment());
  grid_->addWidget(field, row_, pair_ * 2 + 1, 1, span * 2 - 1);
  pair_ += span;
  // Keeps pair_ below pairs_ between calls.
  if (pair_ >= pairs_) NextLine();
  return *this;
}

// Does nothing while the current line is empty, so calling it right after a full line leaves no
// blank row.
FormGrid& FormGrid::NextLine() {
  if (pair_ > 0) ++row_;
  pair_ = 0;
  return *this;
}

void FormGrid::EndWithStretch() {
  // From here row_ is the first unused row, which takes the spare height. A field added later
  // would land in that stretching row, so this call belongs last.
  NextLine();
  grid_->setRowStretch(row_, 1);
}

}  // namespace FormKit
