#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

class QComboBox;
class Report;
class QLineEdit;
class QPushButton;
class QToolButton;

// Where a picture of size picture is drawn in a panel: its aspect ratio
// kept, shrunk to fit when larger, never enlarged, centred.
QRect FitPictureRect(const QSize& picture, const QSize& panel);

// The panel that shows an attachment picture fitted to its size.
class AttachmentPicture : public QWidget {
  Q_OBJECT
 public:
  explicit AttachmentPicture(QWidget* parent = nullptr);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }
  QRect PictureRect() const { return FitPictureRect(image_.size(), size()); }

 Q_SIGNALS:
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QImage image_;
};

// "新增/修改广告牌附件": one picture attachment of a billboard. Confirming
// copies a picture chosen elsewhere into DB/FJImage under FileName at once;
// the billboard editor takes care of the copy from then on.
class AttachmentEditor : public QDialog {
  Q_OBJECT
 public:
  explicit AttachmentEditor(QWidget* parent = nullptr);

  // In and out.
  int SelID = -1;  // the attachment row; -1 for a new one
  QString TitleName;
  QString FileName;  // the stored copy's name in DB/FJImage
  int MapType = 0;   // 0 其他图片, 1 实景照片, 2 位置图, 3 上画结果
  bool IsCancel = true;
  QString tmpFileName;  // full path of the picture shown

  bool ReadyData();
  // Shows the picture at path; false (with the message shown, the previous
  // picture kept) when it is no readable picture.
  bool LoadPicture(const QString& path);
  void ChoosePicture();  // the file dialog, then LoadPicture
  bool Confirm();        // "确认(&E)": checks, copies, closes
  void SaveAs();         // "另存(&S)"
  void PrintPicture();   // "打印(&P)" through the layout PrintImg.RAV

  QLineEdit* EditName;
  QToolButton* cmdOpen;
  AttachmentPicture* pictureView;
  QComboBox* cmbMapType;
  QPushButton *cmdEnsure, *cmdSaveAs, *cmdPrint, *cmdCancel;
};

// Loads the picture layout PrintImg.RAV with picture as its item "Bitmap1";
// false when the layout could not be loaded (reported).
bool PreparePictureReport(Report& rpt, const QImage& picture, QWidget* parent = nullptr);

// Opens the attachment editor; true when confirmed, with the name, the stored
// file name and the use handed back.
bool EditAttachment(QWidget* parent, int id, QString* titleName, QString* fileName, int* mapType);
