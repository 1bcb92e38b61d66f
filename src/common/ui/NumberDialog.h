#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The decimal dialog: one number typed through an edit mask.
class NumberDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NumberDialog(QWidget* parent = nullptr);

  bool ReadyData() { return true; }
  // The prompt is both the caption and the label.
  void Setup(const QString& prompt, const QString& editMask, double value);
  double Value() const;

  bool IsCancel = true;

  QLabel* lblPrompt;
  QLineEdit* EditValue;
  QPushButton* cmdEnsure;
  QPushButton* cmdCancel;
};

// Asks for a number. value is the starting value and receives the typed one
// (whichever button closed the dialog); true when confirmed.
bool InputNumber(const QString& prompt, const QString& editMask, double& value,
                 QWidget* parent = nullptr);
