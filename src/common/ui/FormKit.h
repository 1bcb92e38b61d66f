#pragma once

#include <QList>
#include <QString>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Small widget helpers the master-data editors share.
namespace FormKit {

// An edit accepting at most maxLength characters as typed.
QLineEdit* LineEdit(QWidget* parent, const char* name, int maxLength);
// Shows a stored value. A value longer than the edit's limit (written by an
// import or an older version) is shown whole, so that saving without touching
// the field never cuts it.
void SetStoredText(QLineEdit* edit, const QString& text);
// A multi-line edit that refuses text beyond maxLength characters.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength, int height);

// A button that Enter in an edit never presses.
QPushButton* Button(QWidget* parent, const char* caption, const char* name);
QHBoxLayout* ButtonRow(const QList<QPushButton*>& buttons);  // right-aligned
QFormLayout* Form();
// A field label with a red asterisk marking a required field.
QLabel* RequiredLabel(const QString& text, QWidget* parent);

}  // namespace FormKit
