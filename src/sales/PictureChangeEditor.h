#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "sales/PictureChangeStore.h"

class DataGrid;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "换画登记": one agreed picture change of a contract with the photos of its
// result. Photos are copied into DB/FJImage by the attachment editor when
// added; cancelling deletes those copies, saving deletes the files of the
// photos removed during the edit.
class PictureChangeEditor : public QDialog {
  Q_OBJECT
 public:
  explicit PictureChangeEditor(QWidget* parent = nullptr);

  // Inputs, set before ReadyData.
  int SelID = -1;     // the record; -1 for a new one; after a save its ID
  QString SelBillID;  // a new record's contract
  bool IsCancel = true;

  // Reads the record and its photos; false after a read error (shown): the
  // editor is not shown.
  bool ReadyData();
  // Checks and writes record and photos in one transaction; false when
  // refused or failed (shown), the editor then stays open.
  bool SaveData();

  // Photo commands: "新增(&A)", "修改(&E)" (double-click), "删除(&D)".
  void AddPhoto();
  void EditPhoto();
  void DeletePhoto();
  // A photo the attachment editor copied into the store under fileName.
  void AppendPhoto(const QString& name, const QString& fileName);
  const QList<PictureChangePhoto>& Photos() const { return photos_; }

  // ---- controls
  QLineEdit *editContract, *editRegistered;
  QPlainTextEdit* memContent;
  QDateTimeEdit* dtAgreed;
  QComboBox* cmbState;
  DataGrid* photoGrid;
  QPushButton *cmdAddPhoto, *cmdEditPhoto, *cmdDeletePhoto;
  QPushButton *cmdEnsure, *cmdCancel;

 protected:
  void reject() override;

 private:
  void ShowPhotos();
  void Collect();

  PictureChange change_;
  QList<PictureChangePhoto> photos_;
  QList<int> removedIds_;
  QStringList addedFiles_;    // copied in during this edit
  QStringList removedFiles_;  // of photos removed or replaced during this edit
};

// Opens the editor for a contract's change (-1 new); true when saved.
bool EditPictureChange(QWidget* parent, const QString& billId, int id);
