#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;
class QLineEdit;
class QSpinBox;
class Database;

// Colours are stored as Windows colour values: red in the lowest byte, then
// green, then blue.
QColor ColorFromWin(int value);
int WinFromColor(const QColor& color);

// The columns of the parameter row that the parameter window edits.
struct ParameterValues {
  QString entName, entAddress, entTele, sysTitle, contractTitle, getBillID;
  int ggpgl = 0;
  int shHintDays = 10, dqHintDays = 10, skHintDays = 10, fkHintDays = 10, chgHintDays = 10;
  int ggpShowMapType = 0;
  int mapVer = 0;
  int bzFontColor = 0;
  int bzBackColor = 16777215;
};

namespace ParameterStore {

// False on a read error. A table without a row leaves *values at the defaults
// and sets *exists to false.
bool Load(Database& dm, ParameterValues* values, bool* exists = nullptr);
// Writes every edited column; creates the row when the table has none.
bool Save(Database& dm, const ParameterValues& values);
// Sets the given columns of the one parameter row, creating it when missing.
bool Write(Database& dm, const QStringList& columns, const QVariantList& values);

}  // namespace ParameterStore

// "参数设置": the program-wide settings kept in the parameter row.
class ParametersWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ParametersWindow(QWidget* parent = nullptr);

  bool ReadyData();
  bool SaveData();
  bool IsCancel = true;

  ParameterValues Values() const;
  void ChooseColor(QLineEdit* box);

  QLineEdit *EditEntName, *EditEntAddress, *EditEntTele, *EditSysTitle, *EditContractTitle,
      *EditGetBillID;
  QComboBox* cmbMapLink;
  QSpinBox *spinSHHintDays, *spinDQHintDays, *spinCollectionHintDays, *spinFKHintDays,
      *spinChgHintDays;
  QComboBox* cmbMapPictureType;
  QComboBox* cmbMapVer;
  QLineEdit *EditNoteFontColor, *EditBZBackColor;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowColor(QLineEdit* box, int winColor);
};
