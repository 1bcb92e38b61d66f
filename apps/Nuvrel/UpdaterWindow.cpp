#include "UpdaterWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QWidget* Page(const QString& title, QLabel* label, QProgressBar* bar = nullptr) {
  auto* page = new QWidget;
  auto* heading = new QLabel(title, page);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  heading->setFont(bold);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(heading);
  layout->addSpacing(12);
  layout->addWidget(label);
  if (bar) layout->addWidget(bar);
  layout->addStretch();
  return page;
}

}  // namespace

UpdaterWindow::UpdaterWindow(const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmServerUpdate"));
  setWindowTitle(caption);
  connectLabel_ = new QLabel(QStringLiteral("正在连接数据库……"), this);
  downloadLabel_ = new QLabel(QStringLiteral("正在下载更新目录文件……"), this);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  pages_ = new QStackedWidget(this);
  pages_->addWidget(Page(QStringLiteral("连接数据库"), connectLabel_));
  pages_->addWidget(Page(QStringLiteral("下载更新文件"), downloadLabel_, progress_));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  setFixedSize(520, 200);
  move(300, 300);
}

void UpdaterWindow::ShowPage(int page) { pages_->setCurrentIndex(page); }

void UpdaterWindow::SetStatus(const QString& text) {
  (pages_->currentIndex() == 0 ? connectLabel_ : downloadLabel_)->setText(text);
}

void UpdaterWindow::SetProgress(qint64 received, qint64 total) {
  // Kilobytes keep the values inside the bar's int range for large files.
  progress_->setRange(0, total > 0 ? static_cast<int>(total / 1024) + 1 : 0);
  progress_->setValue(static_cast<int>(received / 1024));
}
