/*
 * Shows one picture attachment, lets the user replace, export or print it, and copies a newly
 * chosen picture into the attachment store on confirmation. EditAttachment drives the dialog: it
 * fills the public fields, calls ReadyData, runs the dialog and hands the fields back only if
 * IsCancel was cleared. Between those steps tmpFileName names the file on screen while FileName
 * names the stored copy. Confirm compares the two to decide whether anything has to be copied.
 */
#include "billboards/AttachmentEditor.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "billboards/AttachmentFiles.h"
#include "common/reports/Report.h"
#include "common/ui/Prompter.h"
#include "common/ui/UiRoutines.h"

namespace {

// Each entry is a caption and its patterns, parted by a bar. Upper-case patterns are listed too,
// since file name matching can be case-sensitive.
const char* const kJpegFilter =
    "All (*.jpg;*.jpeg)|*.jpg;*.jpeg;*.JPG;*.JPEG|JPEG Image File (*.jpg)|*.jpg;*.JPG|"
    "JPEG Image File (*.jpeg)|*.jpeg;*.JPEG";

QImage ReadImage(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);  // photos from phones carry their rotation
  return reader.read();
}

// Compares resolved paths, so links and relative spellings of one file match. A missing file has
// an empty canonical path; the check keeps two missing files from passing as the same one.
bool SameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QRect FitPictureRect(const QSize& picture, const QSize& panel) {
  if (picture.isEmpty() || panel.isEmpty()) return {};
  const double rw =
      picture.width() > panel.width() ? static_cast<double>(panel.width()) / picture.width() : 1.0;
  const double rh = picture.height() > panel.height()
                        ? static_cast<double>(panel.height()) / picture.height()
                        : 1.0;
  // The smaller ratio makes both sides fit. A 1600 x 900 picture in an 800 x 600 panel has ratios
  // 0.5 and 0.67, takes 0.5, and is drawn 800 x 450 at (0, 75).
  const double r = std::min(rw, rh);
  // Very thin pictures would round down to nothing: 5000 x 2 at ratio 0.1 has a height of 0.2,
  // which is raised to 1.
  const int w = std::max(1, static_cast<int>(picture.width() * r));
  const int h = std::max(1, static_cast<int>(picture.height() * r));
  return QRect((panel.width() - w) / 2, (panel.height() - h) / 2, w, h);
}

// ---------------------------------------------------------------- panel

AttachmentPicture::AttachmentPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setMinimumSize(320, 240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setToolTip(QStringLiteral("双击选择图片"));
}

void AttachmentPicture::SetImage(const QImage& image) {
  image_ = image;
  update();
}

void AttachmentPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  p.setPen(palette().mid().color());
  // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it is
  // made one pixel smaller to stay visible.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (image_.isNull()) {
    p.setPen(palette().placeholderText().color());
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("双击此处选择图片"));
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(FitPictureRect(image_.size(), size()), image_);
}

void AttachmentPicture::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT DoubleClicked(); }

// ---------------------------------------------------------------- editor

AttachmentEditor::AttachmentEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmResFJ"));
  setWindowTitle(QStringLiteral("新增/修改广告牌附件"));

  EditName = new QLineEdit(this);
  EditName->setObjectName(QStringLiteral("EditName"));
  EditName->setMaxLength(255);
  cmdOpen = new QToolButton(this);
  cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
  cmdOpen->setText(QStringLiteral("选择图片..."));
  cmdOpen->setToolTip(QStringLiteral("选择资源附件图片"));
  cmbMapType = new QComboBox(this);
  cmbMapType->setObjectName(QStringLiteral("cmbMapType"));
  cmbMapType->addItems({QStringLiteral("其他图片"), QStringLiteral("实景照片"),
                        QStringLiteral("位置图"), QStringLiteral("上画结果")});
  cmbMapType->setMinimumWidth(110);
  pictureView = new AttachmentPicture(this);

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, and Enter in the name field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
  };
  cmdEnsure = button("cmdEnsure", QStringLiteral("确认(&E)"));
  cmdSaveAs = button("cmdSaveAs", QStringLiteral("另存(&S)"));
  cmdPrint = button("cmdPrint", QStringLiteral("打印(&P)"));
  cmdCancel = button("cmdCancel", QStringLiteral("取消(&X)"));

  connect(cmdOpen, &QToolButton::clicked, this, &AttachmentEditor::ChoosePicture);
  connect(pictureView, &AttachmentPicture::DoubleClicked, this, &AttachmentEditor::ChoosePicture);
  connect(cmdEnsure, &QPushButton::clicked, this, &AttachmentEditor::Confirm);
  connect(cmdSaveAs, &QPushButton::clicked, this, &AttachmentEditor::SaveAs);
  connect(cmdPrint, &QPushButton::clicked, this, &AttachmentEditor::PrintPicture);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("附件名称"), this));
  top->addWidget(EditName, 1);
  top->addWidget(cmdOpen);
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("应用类型"), this));
  top->addWidget(cmbMapType);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSaveAs);
  buttons->addWidget(cmdPrint);
  buttons->addStretch();
  buttons->addWidget(cmdEnsure);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pictureView, 1);
  layout->addLayout(buttons);
  resize(720, 560);
  InstallEnterAsTab(this);
}

// Call once after the input fields are set and before exec. A new attachment without a file name
// only gets a name reserved here; no file exists until Confirm copies one. If a stored picture
// can't be read, tmpFileName stays empty and Confirm refuses until another is chosen.
bool AttachmentEditor::ReadyData() {
  EditName->setText(TitleName);
  if (SelID < 0 && FileName.isEmpty()) {
    FileName = AttachmentFiles::NewPictureName(AttachmentFiles::Dir());
    cmbMapType->setCurrentIndex(0);
    return true;
  }
  // A stored picture that has gone missing simply shows nothing.
  const QString stored = AttachmentFiles::PathOf(FileName);
  const QImage image = ReadImage(stored);
  if (!image.isNull()) {
    pictureView->SetImage(image);
    tmpFileName = stored;
  }
  // A stored type outside the list is moved to the nearest entry, for example 7 to 3.
  cmbMapType->setCurrentIndex(SelID < 0 ? 0 : std::clamp(MapType, 0, cmbMapType->count() - 1));
  return true;
}

bool AttachmentEditor::LoadPicture(const QString& path) {
  const QImage image = ReadImage(path);
  // Nothing has been changed yet at this point, so the earlier picture, path and name all survive
  // a failed load.
  if (image.isNull()) {
    ShowWarning(this, QStringLiteral("选定的文件可能不是完整的图片文件，不能打开查看！"));
    return false;
  }
  pictureView->SetImage(image);
  tmpFileName = path;
  // The name is cut at the first dot, so north.gate.jpg suggests "north". This replaces whatever
  // the user had typed.
  EditName->setText(QFileInfo(path).fileName().section(u'.', 0, 0));
  return true;
}

void AttachmentEditor::ChoosePicture() {
  const QString path = Prompt().OpenFile(this, QStringLiteral("选择资源附件图片"), QString(),
                                         QString::fromUtf8(kJpegFilter));
  if (!path.isEmpty()) LoadPicture(path);
}

bool AttachmentEditor::Confirm() {
  if (pictureView->Image().isNull()) {
    ShowWarning(this, QStringLiteral("请选择附件图片！"));
    return false;
  }
  if (EditName->text().isEmpty()) {
    ShowWarning(this, QStringLiteral("请输入附件名称。"));
    EditName->setFocus();
    return false;
  }
  const QString dir = AttachmentFiles::Dir();
  const QString target = AttachmentFiles::PathOf(FileName);
  // An unchanged stored picture is its own target and needs no copy. A missing target never counts
  // as the same file, so a first picture is copied.
  if (!SameFile(tmpFileName, target)) {
    // Never over a stored picture: its billboard may still be cancelled. The
    // new picture gets a name of its own; the old copy goes when saved.
    QString name = FileName;
    if (QFileInfo::exists(target)) name = AttachmentFiles::NewPictureName(dir);
    // The copy comes before any output field is set. If it fails, the dialog stays open and
    // FileName still names the old picture.
    if (!CopyFileData(tmpFileName, AttachmentFiles::PathOf(name))) {
      ShowError(this, QStringLiteral("从您选择的位置复制文件发生错误！"));
      return false;
    }
    FileName = name;
    // The shown file is now the stored copy, in step with FileName.
    tmpFileName = AttachmentFiles::PathOf(name);
  }
  TitleName = EditName->text();
  MapType = cmbMapType->currentIndex();
  IsCancel = false;
  accept();
  return true;
}

void AttachmentEditor::SaveAs() {
  if (pictureView->Image().isNull()) return;
  const QString path = Prompt().SaveFile(
      this, QStringLiteral("图片另存为..."), EditName->text() + QStringLiteral(".JPG"),
      QStringLiteral("JPEG Image File (*.jpg)|*.jpg;*.JPG"), QStringLiteral("JPG"));
  if (path.isEmpty()) return;
  // Writes the decoded image anew as JPEG at quality 95 instead of copying the file, so the
  // rotation applied on reading becomes part of the pixels.
  if (!pictureView->Image().save(path, "JPG", 95))
    ShowError(this, QStringLiteral("图片保存失败！"));
}

void AttachmentEditor::PrintPicture() {
  if (pictureView->Image().isNull()) return;
  Report rpt;
  if (PreparePictureReport(rpt, pictureView->Image(), this)) rpt.Run(this);
}

// Run the report only after this returns true, as PrintPicture does; the picture is set on a
// layout that has been loaded.
bool PreparePictureReport(Report& rpt, const QImage& picture, QWidget* parent) {
  if (!rpt.Load(QStringLiteral("PrintImg.RAV"), parent)) return false;
  rpt.SetPicture(QStringLiteral("Bitmap1"), picture);
  return true;
}

// The three pointers are both input and output and must not be null. They are written only after
// confirmation, so closing the dialog in any other way leaves the caller's values untouched.
bool EditAttachment(QWidget* parent, int id, QString* titleName, QString* fileName, int* mapType) {
  AttachmentEditor w(parent);
  w.SelID = id;
  w.TitleName = *titleName;
  w.FileName = *fileName;
  w.MapType = *mapType;
  if (!w.ReadyData()) return false;
  w.exec();
  if (w.IsCancel) return false;
  *titleName = w.TitleName;
  *fileName = w.FileName;
  *mapType = w.MapType;
  return true;
}
