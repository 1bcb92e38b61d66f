/*
 * Builds the About window in code and fills in the version separately. The constructor creates the
 * labels, the home page link and the button, but leaves the version label empty until ReadyData is
 * called. VersionText returns the label's whole text, prefix included.
 */
#include "shell/AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/Desktop.h"
#include "datastore/Database.h"
#include "datastore/ParameterStore.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("Tarvex管理系统"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QStringLiteral("Tarvex管理系统"), this);
  QFont f = name->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  name->setFont(f);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  auto* sub = new QLabel(QStringLiteral("户外广告经营管理"), this);
  sub->setAlignment(Qt::AlignCenter);
  layout->addWidget(sub);
  version_ = new QLabel(this);
  version_->setAlignment(Qt::AlignCenter);
  layout->addWidget(version_);
  // Without a database the link falls back to the address in default-constructed settings.
  const QString home = Db() ? Db()->Settings().homePageUrl : AppSettings().homePageUrl;
  // The single arg call fills both %1 places, the target and the visible text.
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(home.toHtmlEscaped()), this);
  link->setAlignment(Qt::AlignCenter);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(link, &QLabel::linkActivated, this, [](const QString& url) { OpenInBrowser(url); });
  layout->addWidget(link);
  auto* ok = new QPushButton(QStringLiteral("确认(&E)"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignCenter);
  setMinimumWidth(360);
}

bool AboutDialog::ReadyData() {
  // Without a database only the prefix "版本：" is shown.
  const QString ver = Db() ? ParameterStore(*Db()).ClientVersion() : QString();
  version_->setText(QStringLiteral("版本：") + ver);
  return true;
}

QString AboutDialog::VersionText() const { return version_->text(); }
