#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QDateEdit;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

// The pieces every editing dialog is built from: fields, labelled rows, memo
// fields, masked number boxes and the save/cancel bar. Object names are given
// by the caller: tests and saved layouts find the widgets by them.
namespace FormKit {

// ---- fields

// A one-line edit taking at most maxLength characters as typed (0: no limit).
QLineEdit* LineEdit(QWidget* parent, const char* name, int maxLength = 0);
// Shows a stored value. A value longer than the edit's limit (written by an
// import or an older version) is shown whole, so that saving without touching
// the field never cuts it.
void SetStoredText(QLineEdit* edit, const QString& text);
// A box that shows a value the user does not type (a chosen billboard, a
// supplier, a time); Tab and Enter pass it by.
QLineEdit* ShownField(QWidget* parent, const char* name);

// A multi-line edit of about `lines` lines that refuses text beyond maxLength
// characters. Tab leaves it; Enter makes a new line.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength, int lines = 3);

// A list of fixed entries; the stored value is the entry's index.
QComboBox* ChoiceList(QWidget* parent, const char* name, const QStringList& entries);
// Selects entry index; a stored index outside the list selects the first entry.
void SelectEntry(QComboBox* list, int index);
// A text box with suggestions: the user may type anything (at most maxLength
// characters, 0: no limit) or pick a suggestion; typed text is not added to the list.
QComboBox* SuggestionBox(QWidget* parent, const char* name, int maxLength = 0);

// A number box taking at most intDigits whole digits and decimals decimals (no
// sign), the sizes the stored columns were always typed with. Read it with
// MaskedNumber (common/ui/UiRoutines.h): an empty box counts as 0.
QLineEdit* NumberBox(QWidget* parent, const char* name, int intDigits, int decimals);
// A number box driven by an edit mask of the program's kind (default: an amount,
// 8 whole digits and 2 decimals, blanks in the empty places). Show a value with
// SetMaskedNumber, read it with MaskedNumber (common/ui/UiRoutines.h).
QLineEdit* MaskedNumberBox(QWidget* parent, const char* name,
                           const QString& editMask = QStringLiteral("99999999.99;1; "));
// A whole number between min and max with up/down buttons.
QSpinBox* CountBox(QWidget* parent, const char* name, int min, int max, const QString& suffix = {});
// A date box whose lowest date (1899-12-30, the stored "not set") shows blank.
QDateEdit* DateBox(QWidget* parent, const char* name);

// ---- buttons

// A button that Enter in an edit never presses.
QPushButton* Button(QWidget* parent, const char* caption, const char* name);
// The small button beside a field that opens a chooser.
QToolButton* PickerButton(QWidget* parent, const char* name, const QString& hint,
                          const QString& text = QStringLiteral("…"));
QHBoxLayout* ButtonRow(const QList<QPushButton*>& buttons);  // right-aligned

// The right-aligned save/cancel bar of the editing dialogs: the first button
// runs save and closes the dialog accepted when it returns true, the second
// (cmdCancel) rejects. Neither is a default button, so Enter keeps moving
// between the fields.
struct SaveCancelBar {
  QHBoxLayout* layout;
  QPushButton* save;
  QPushButton* cancel;
};
SaveCancelBar AddSaveCancelBar(QDialog* dialog, const QString& saveCaption,
                               const QString& saveObjectName, std::function<bool()> save,
                               const QString& cancelCaption = QStringLiteral("取消(&X)"));

// ---- labels and rows

// A field label, right-aligned beside its field.
QLabel* Caption(const QString& text, QWidget* parent);
// A field label with a red asterisk marking a required field.
QLabel* RequiredLabel(const QString& text, QWidget* parent);
// Widgets side by side without margins (a field with its picker button, two
// dates with "至" between them); stretch gives each widget's share, 0 by default.
QWidget* Row(QWidget* parent, const QList<QWidget*>& widgets, const QList<int>& stretch = {});

// Labelled rows: `pairs` label/field pairs per line, filled left to right and
// top to bottom. A field may span several pairs; one that does not fit on the
// current line starts the next. Multi-line fields get their label at the top.
//
//   FormGrid form(box, 2);
//   form.Required("客户名称：", EditName, 2);
//   form.Field("客户简码：", EditCode).Field("客户类型：", cmbClientUseFor);
//   form.Field("备注：", memDesp, 2);
class FormGrid {
 public:
  FormGrid(QWidget* owner, int pairs);

  FormGrid& Field(const QString& label, QWidget* field, int span = 1);
  FormGrid& Required(const QString& label, QWidget* field, int span = 1);
  // With a widget of its own in the label's place (e.g. a tick box that
  // switches the field on).
  FormGrid& Field(QWidget* label, QWidget* field, int span = 1);
  FormGrid& NextLine();  // leaves the rest of the current line empty
  // Lets the rows end at the top when the owner is taller than they need.
  void EndWithStretch();

  QGridLayout* Layout() const { return grid_; }

 private:
  QWidget* owner_;
  QGridLayout* grid_;
  int pairs_;
  int row_ = 0;
  int pair_ = 0;  // next free pair on the current line
};

}  // namespace FormKit
