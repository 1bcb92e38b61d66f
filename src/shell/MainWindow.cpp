/*
 * Builds the main window from two static tables and drives the start of a session. Table entries
 * carry a caption that is looked up in CommandRegistry, and the handler found there is called with
 * this window. Whether an entry is enabled is decided while the constructor runs, so the
 * subsystems must have registered their commands before the window is created. The start is a
 * chain: first show, login password, five-second timer, update check, daily summary. A wrong
 * password ends the program before the timer starts.
 */
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "common/AppState.h"
#include "common/ui/Desktop.h"
#include "common/ui/Icons.h"
#include "common/ui/Prompter.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Backup.h"
#include "datastore/Database.h"
#include "datastore/Dates.h"
#include "shell/AboutDialog.h"
#include "shell/CommandRegistry.h"
#include "shell/LoginRules.h"
#include "shell/ShoppingCart.h"
#include "shell/StartupUpdateCheck.h"

namespace {

struct MenuEntry {
  const char* caption;  // nullptr: separator
  bool hidden = false;
};

struct MenuDef {
  const char* title;
  // The list does not own its items. That works here because kMenus has static storage, which
  // keeps the item arrays alive as long as the program; a MenuDef built from a local list must not
  // outlive it.
  std::initializer_list<MenuEntry> entries;
  bool hidden = false;
};

// The menu as the users know it; captions are the command keys.
const MenuDef kMenus[] = {
    {"系统(&S)",
     {{"日程表"},
      {"弹出综合提醒"},
      {nullptr},
      {"备份数据库(&B)"},
      {"还原数据库(&R)"},
      {nullptr},
      {"设置登陆密码"},
      {"期初媒体Excel导入"},
      {"系统参数设置"},
      {"系统重建"},
      {"打印设置(&P)", true},
      {nullptr},
      {"退出(&X)"}}},
    {"媒体资源管理(&G)",
     {{"广告位状态查询"},
      {"上画提醒"},
      {"空闲报警"},
      {"到期提醒"},
      {nullptr},
      {"维护修整情况管理"},
      {"为顾客指定演示介绍广告位"}}},
    {"销售管理(&S)",
     {{"查看/隐藏购物车"},
      {"销售提案筛选->展示与输出"},
      {nullptr},
      {"潜在顾客跟踪"},
      {"合同管理"},
      {"合同回款跟踪"},
      {"合同成本登记与核算"},
      {"结算查询", true},
      {"合同回款历程"},
      {nullptr},
      {"换画登记提醒"},
      {"换画日程表"}}},
    {"设计制作(&D)", {{"制作开单"}, {"设计制作安排与跟踪"}}},
    {"租赁管理(&L)", {{"租赁合同登记"}, {"付款提醒与登记"}, {"租赁付款历程"}}},
    {"财务管理(&C)",
     {{"收款管理"},
      {"收预收款"},
      {"退预收款"},
      {"预收款总帐"},
      {"应收总帐"},
      {"应收明细帐"},
      {"应收调帐"},
      {"应收回款开单"}},
     true},
    {"统计报表(&C)",
     {{"财务日报", true},
      {"销售日报", true},
      {"发布率统计-按时间"},
      {"发布率统计-按广告位分类"},
      {nullptr},
      {"客户分析"},
      {"业务员业绩统计"},
      {"广告位业绩统计"},
      {"时间段业绩统计"},
      {nullptr},
      {"广告发布内容地区/行业统计"}}},
    {"基本信息(&B)",
     {{"业务员信息"},
      {"客户信息"},
      {"供应商档案"},
      {nullptr},
      {"广告位信息维护"},
      {"广告位自定义列设置"},
      {nullptr},
      {"意向等级设置"}}},
};

struct ToolDef {
  const char* caption;
  // Must equal the registered caption character for character, mnemonic included: "退出" would not
  // find the handler registered as "退出(&X)", and the button would stay disabled.
  const char* command;
  bool separatorAfter = false;
};

const ToolDef kTools[] = {
    {"广告位状态", "广告位状态查询"},
    {"合同登记", "合同管理", true},
    {"潜在顾客", "潜在顾客跟踪"},
    {"回款跟踪", "合同回款跟踪"},
    {"成本核算", "合同成本登记与核算", true},
    {"空闲报警", "空闲报警"},
    {"上画提醒", "上画提醒"},
    {"到期提醒", "到期提醒"},
    {"换画提醒", "换画登记提醒", true},
    {"制作开单", "制作开单"},
    {"制作跟踪", "设计制作安排与跟踪", true},
    {"租赁登记", "租赁合同登记"},
    {"付款提醒登记", "付款提醒与登记", true},
    {"退出", "退出(&X)"},
};

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea(this)),
      cart_(new CartPanel(this)),
      timerCheck_(new QTimer(this)) {
  setObjectName(QStringLiteral("frmOrvoMain"));
  // Child windows and dialogs without an icon of their own show the program's.
  QApplication::setWindowIcon(AppIcon());
  // QMdiArea shows no scroll bars by default; without these a child window moved past the edge
  // could not be scrolled to.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  addDockWidget(Qt::RightDockWidgetArea, cart_);
  cart_->hide();
  App().mdiArea = mdi_;
  // Before the toolbar: this registers the window's own commands, 退出(&X) among them, and
  // BuildToolBar decides on the spot which buttons are enabled.
  BuildMenus();
  BuildToolBar();
  // Fills App().para, from which OnFirstShown takes the login password and the last backup date,
  // so it has to run before the window is shown.
  ReloadSettings();
  // Started after a successful login: the update check and the daily summary
  // must not act while the login prompt is still open.
  timerCheck_->setInterval(5000);
  timerCheck_->setSingleShot(true);
  connect(timerCheck_, &QTimer::timeout, this, &MainWindow::OnTimerCheck);
  resize(1280, 800);
}

void MainWindow::AnnounceDataReplaced() {
  if (!App().mdiArea) return;
  // window() climbs from the area to its top-level widget; when that is not a MainWindow the cast
  // gives null and no signal is sent.
  if (auto* main = qobject_cast<MainWindow*>(App().mdiArea->window())) Q_EMIT main->DataReplaced();
}

void MainWindow::ReloadSettings() {
  if (Db() && Db()->IsOpen()) Db()->ReloadParameterRow();
  // Without a database the parameters are made from an empty record, so the title and the login
  // check still have values to work with.
  App().para = Parameters::FromRecord(Db() ? Db()->ParameterRow() : QSqlRecord());
  setWindowTitle(App().para.systemTitle);
}

QAction* MainWindow::AddCommand(QMenu* menu, const QString& caption) {
  QAction* a = menu->addAction(caption);
  // Captions must be unique: a second entry with the same one would replace the first here, and
  // the first would miss the enable pass in BuildMenus.
  actions_.insert(caption, a);
  connect(a, &QAction::triggered, this, [this, caption] { RunCommand(caption); });
  return a;
}

void MainWindow::BuildMenus() {
  // Commands the main window carries out itself.
  CommandRegistry::Register(QStringLiteral("退出(&X)"), [](QWidget* w) { w->close(); });
  // These handlers ask for Db() when they run, not when they are registered, and capture no
  // window: the registry is program-wide and the window is passed in at the call.
  CommandRegistry::Register(QStringLiteral("使用说明文档(&H)"), [](QWidget*) {
    OpenInBrowser(
        QDir(Db() ? Db()->AppDir() : QString()).filePath(QStringLiteral("Help/Help.htm")));
  });
  CommandRegistry::Register(QStringLiteral("语音视频教程"), [](QWidget*) {
    OpenInBrowser(Db() ? Db()->Settings().videoTutorialUrl : AppSettings().videoTutorialUrl);
  });
  CommandRegistry::Register(QStringLiteral("功能不够用？点这里了解在线版"), [](QWidget*) {
    OpenInBrowser(Db() ? Db()->Settings().onlineEditionUrl : AppSettings().onlineEditionUrl);
  });
  CommandRegistry::Register(QStringLiteral("查看/隐藏购物车"), [](QWidget* w) {
    if (auto* main = qobject_cast<MainWindow*>(w))
      main->cart_->setVisible(!main->cart_->isVisible());
  });
  CommandRegistry::Register(QStringLiteral("关于(&A)..."),
                            [](QWidget* w) { OpenModal<AboutDialog>(w); });

  for (const MenuDef& def : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.title));
    // Hides the title in the menu bar only. The entries of a hidden menu, like single hidden
    // entries, still become actions, so Action() finds them.
    menu->menuAction()->setVisible(!def.hidden);
    for (const MenuEntry& e : def.entries) {
      if (!e.caption) {
        menu->addSeparator();
        continue;
      }
      AddCommand(menu, QString::fromUtf8(e.caption))->setVisible(!e.hidden);
    }
  }

  windowMenu_ = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
  connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::UpdateWindowMenu);
  UpdateWindowMenu();

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  for (const char* c :
       {"语音视频教程", "使用说明文档(&H)", "在线升级", "功能不够用？点这里了解在线版"})
    AddCommand(help, QString::fromUtf8(c));
  help->addSeparator();
  AddCommand(help, QStringLiteral("关于(&A)..."));

  // Has to come last, when actions_ is complete. A command registered later stays disabled, as
  // nothing here looks again. The entries of the window menu are not in actions_ and are left
  // alone.
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(CommandRegistry::Find(it.key()) != nullptr);
}

void MainWindow::UpdateWindowMenu() {
  windowMenu_->clear();
  auto add = [this](const QString& caption, auto slot) {
    QAction* a = windowMenu_->addAction(caption);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(QStringLiteral("层叠平铺(&C)"), [this] { mdi_->cascadeSubWindows(); });
  add(QStringLiteral("水平排列(&H)"), [this] { TileRows(true); });
  add(QStringLiteral("垂直排列(&V)"), [this] { TileRows(false); });
  add(QStringLiteral("全部最小化(&M)"), [this] {
    for (QMdiSubWindow* s : mdi_->subWindowList()) s->showMinimized();
  });
  QAction* close = add(QStringLiteral("关闭活动窗口"), [this] { mdi_->closeActiveSubWindow(); });
  close->setShortcut(QKeySequence(Qt::Key_F10));
  addAction(close);  // the shortcut works while the menu is closed
  const auto subs = mdi_->subWindowList();
  if (!subs.isEmpty()) windowMenu_->addSeparator();
  int n = 0;
  for (QMdiSubWindow* s : subs) {
    // The number is filled in before the title, so a "%2" inside a window title is not taken for a
    // placeholder.
    QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(s->windowTitle()));
    a->setCheckable(true);
    a->setChecked(s == mdi_->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, s] { mdi_->setActiveSubWindow(s); });
  }
}

// Windows-style arrangement: horizontal stacks the children one above another,
// vertical places them side by side.
void MainWindow::TileRows(bool horizontal) {
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* s : mdi_->subWindowList())
    if (!s->isMinimized()) subs << s;
  // Also keeps the divisions by n below from dividing by zero when all children are minimised.
  if (subs.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(subs.size());
  for (int i = 0; i < n; ++i) {
    subs[i]->showNormal();
    if (horizontal) {
      // Whole pixels, the remainder stays free at the edge: 700 high with 3 windows gives 233
      // each, at 0, 233 and 466, ending at 699.
      const int h = area.height() / n;
      subs[i]->setGeometry(0, i * h, area.width(), h);
    } else {
      const int w = area.width() / n;
      subs[i]->setGeometry(i * w, 0, w, area.height());
    }
  }
}

void MainWindow::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(24, 24));
  for (const ToolDef& t : kTools) {
    const QString caption = QString::fromUtf8(t.caption);
    const QString command = QString::fromUtf8(t.command);
    QAction* a = bar->addAction(ToolbarIcon(caption), caption);
    a->setEnabled(CommandRegistry::Find(command) != nullptr);
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
    if (t.separatorAfter) bar->addSeparator();
  }
}

void MainWindow::RunCommand(const QString& caption) {
  if (const auto* handler = CommandRegistry::Find(caption)) (*handler)(this);
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Show events come again when a hidden window is shown once more; the login must be asked for
  // just once.
  if (shownOnce_) return;
  shownOnce_ = true;
  // After the window is on screen, so the dialogs have a parent to sit on.
  QTimer::singleShot(0, this, &MainWindow::OnFirstShown);
}

void MainWindow::OnFirstShown() {
  const QString factory =
      Db() ? Db()->Settings().factoryLoginPassword : AppSettings().factoryLoginPassword;
  if (!LoginRules::AskAtStart(this, App().para.loginPassword, factory)) {
    if (Db()) Db()->Close();
    // Takes effect because this method runs from the event loop; exit() has no effect before the
    // loop runs. The return keeps the timer and the reminder from starting after a refused login.
    QApplication::exit(1);
    return;
  }
  // The five seconds count from the login, not from the moment the backup reminder below is
  // closed.
  timerCheck_->start();
  // Developer hook for screenshots: runs a menu command shortly after start,
  // also while the backup reminder is still open.
  const QString devCommand = qEnvironmentVariable("KORVAN_DEV_RUN_COMMAND");
  if (!devCommand.isEmpty())
    QTimer::singleShot(300, this, [this, devCommand] { RunCommand(devCommand); });
  // The reminder sends the user to the backup command: held while it is not
  // there, and for a company on a server, which the server backs up.
  if (Db() && Db()->IsOpen() && CommandRegistry::Find(QString::fromUtf8(kBackupCommand)) &&
      Backup::ServerBackupNote(Db()->AppDir()).isEmpty()) {
    if (auto text = LoginRules::BackupReminder(App().para.lastBackupDate, Dates::CurrentDateTime()))
      ShowInfo(this, *text);
  }
}

void MainWindow::OnTimerCheck() {
  timerCheck_->stop();
  const AppSettings settings = Db() ? Db()->Settings() : AppSettings();
  const QString appDir = Db() ? Db()->AppDir() : QString();
  auto* check = new StartupUpdateCheck(settings, App().para.installedVersion, appDir, this);
  updateCheck_ = check;
  connect(check, &StartupUpdateCheck::updateDue, this, [this](const QString& version) {
    setWindowTitle(QStringLiteral("正在下载必须安装的新版本 %1，请稍候……").arg(version));
  });
  connect(check, &StartupUpdateCheck::finished, this, [this, check](StartupUpdateCheck::Outcome o) {
    // Not a plain delete: the object is still emitting this signal. Being a QPointer, updateCheck_
    // turns null by itself once the check is gone.
    check->deleteLater();
    switch (o) {
      case StartupUpdateCheck::Outcome::UpdateStarted:
        // Goes through closeEvent, so a child window that refuses to close can still hold the
        // program open.
        close();
        break;
      case StartupUpdateCheck::Outcome::NoUpdateDue:
        OpenDailySummary();
        break;
      default:
        // The title may still show the download text, so the normal one is put back. An outcome
        // without a message ends quietly; the daily summary is not opened on this path.
        setWindowTitle(App().para.systemTitle);
        if (const QString text = StartupUpdateCheck::OutcomeMessage(o, check->FilePath());
            !text.isEmpty())
          ShowError(this, text);
        break;
    }
  });
  check->Start();
}

void MainWindow::OpenDailySummary() {
  if (const auto* handler = CommandRegistry::Find(QStringLiteral("弹出综合提醒"))) (*handler)(this);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // A child window that refuses to close stays in the list, and then the program stays open too.
  // Children that did close are not brought back.
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) {
    e->ignore();
    return;
  }
  e->accept();
}
