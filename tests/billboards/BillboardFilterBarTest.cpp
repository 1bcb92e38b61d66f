// The billboard filter bar: its boxes reach the store's filter, and in a
// narrow window they wrap instead of overlapping (the status window broke
// below about 800 px: a caption over its box, 业务员 over 线路, cut captions).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "billboards/BillboardFilterBar.h"
#include "billboards/BillboardListLogic.h"
#include "billboards/BillboardStatusFixture.h"
#include "billboards/BillboardStatusLogic.h"
#include "billboards/BillboardStatusWindow.h"
#include "billboards/BillboardsWindow.h"
#include "support/ScriptedNavigator.h"
#include "support/ScriptedPrompter.h"

namespace {

using Box = BillboardFilterBar::Box;

// The scripted navigator and prompter are members, so they exist for the whole of a test,
// including its bars and windows.
class BillboardFilterBarTest : public BillboardStatusFixture {
 protected:
  ScriptedPrompter prompter;
  // Answers the staff chooser in place of a dialog: a test assigns chooseStaff, which fills the id
  // and the name and returns whether a choice was made.
  ScriptedNavigator nav;
};

TEST_F(BillboardFilterBarTest, EachBoxFillsItsOwnField) {
  BillboardFilterBar bar({{Box::Code, "编码"},
                          {Box::AddressOrName, "位置/名称"},
                          {Box::Place, "位置"},
                          {Box::Type, "类型"},
                          {Box::Style, "样式"},
                          {Box::Size, "尺寸"},
                          {Box::Position, "方位"},
                          {Box::Route, "线路"},
                          {Box::Area, "区域"},
                          {Box::Salesperson, "业务员"},
                          {Box::Client, "顾客"},
                          {Box::EnabledState, "停用状态"},
                          {Box::Reserve, "预留"},
                          {Box::State, "状态", BillboardStatus::StateItems()}});
  // Each box gets a text of its own, so a field read from the wrong box changes the compared list.
  // The combo boxes take theirs through setEditText, as the value need not be among their items.
  bar.code->setText("c");
  bar.addressOrName->setEditText("an");
  bar.place->setEditText("pl");
  bar.type->setEditText("ty");
  bar.style->setEditText("st");
  bar.size->setEditText("si");
  bar.position->setEditText("po");
  bar.route->setEditText("ro");
  bar.area->setEditText("ar");
  bar.salesperson->setText("sa");
  bar.client->setText("cl");
  // These three lists are set by index and the filter is checked against the same constants, so
  // the order of their items must follow the constants.
  bar.enabledState->setCurrentIndex(BillboardList::UseAll);
  bar.reserve->setCurrentIndex(BillboardStatus::ReserveOnly);
  bar.state->setCurrentIndex(BillboardStatus::StatePublishing);
  const BillboardFilter f = bar.Filter();
  const QStringList got{f.code,     f.addressOrName, f.place, f.type,        f.style, f.size,
                        f.position, f.route,         f.area,  f.salesperson, f.client};
  EXPECT_EQ(got, QStringList({"c", "an", "pl", "ty", "st", "si", "po", "ro", "ar", "sa", "cl"}));
  EXPECT_EQ(f.enabledState, BillboardList::UseAll);
  EXPECT_EQ(f.reserve, BillboardStatus::ReserveOnly);
  EXPECT_EQ(f.state, BillboardStatus::StatePublishing);

  // A window without the lists gets the struct's defaults: enabled boards,
  // reservations included, every state.
  BillboardFilterBar few({{Box::Code, "编码"}});
  const BillboardFilter d = few.Filter();
  EXPECT_EQ(d.enabledState, BillboardFilter().enabledState);
  EXPECT_EQ(d.reserve, 0);
  EXPECT_EQ(d.state, 0);
}

TEST_F(BillboardFilterBarTest, TypedTextAndChosenNamesRunTheQuery) {
  BillboardFilterBar bar({{Box::Code, "编码"}, {Box::Type, "类型"}, {Box::Salesperson, "业务员"}});
  int runs = 0;
  QObject::connect(&bar, &BillboardFilterBar::Changed, [&] { ++runs; });
  Q_EMIT bar.code->returnPressed();
  Q_EMIT bar.type->lineEdit()->returnPressed();
  // Must be in place before the click, which runs the chooser before it returns. The chosen name
  // goes into the box and counts as one query, the third after the two return keys.
  nav.chooseStaff = [](int* id, QString* name) {
    *id = 3;
    *name = "王五";
    return true;
  };
  bar.salesperson->Button()->click();
  EXPECT_EQ(bar.salesperson->text(), "王五");
  EXPECT_EQ(runs, 3);
  // Leaving the chooser without a choice keeps the box and runs nothing.
  nav.chooseStaff = [](int*, QString*) { return false; };
  bar.ChooseSalesperson();
  EXPECT_EQ(bar.salesperson->text(), "王五");
  EXPECT_EQ(runs, 3);
}

// The caption/box pairs and the window's own widgets of a bar, as laid out.
QList<QWidget*> Units(const BillboardFilterBar* bar) {
  QList<QWidget*> out;
  // Direct children have their geometry in the bar's coordinates, while a label inside a pair is
  // placed relative to that pair. isVisible() is false until the window is shown, so callers show
  // it first.
  for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) out << w;
  return out;
}

// Whether every item of the bar lies inside it, clear of the others, and every
// caption is left of its box and shown whole.
void ExpectTidy(const BillboardFilterBar* bar, const QString& where) {
  const QList<QWidget*> units = Units(bar);
  // Without this lower limit a bar with no visible items would pass, since the loops below would
  // have nothing to compare.
  ASSERT_GE(units.size(), 5) << where.toStdString();
  for (int i = 0; i < units.size(); ++i) {
    const QRect r = units[i]->geometry();
    EXPECT_TRUE(bar->rect().contains(r)) << where.toStdString() << ": unit " << i << " outside";
    for (int j = i + 1; j < units.size(); ++j)
      EXPECT_FALSE(r.intersects(units[j]->geometry()))
          << where.toStdString() << ": units " << i << " and " << j << " overlap";
  }
  // Searches at every depth, unlike Units, because captions sit inside their pairs. A label
  // without a buddy has no box to be compared with.
  for (QLabel* l : bar->findChildren<QLabel*>()) {
    if (!l->isVisible() || !l->buddy()) continue;
    // Both are mapped to the bar because their own positions are relative to their parents.
    // QRect::right() is left + width - 1: a caption at 0 of width 60 ends at 59, so a box starting
    // at 60 passes.
    const QRect caption(l->mapTo(bar, QPoint(0, 0)), l->size());
    const QRect box(l->buddy()->mapTo(bar, QPoint(0, 0)), l->buddy()->size());
    EXPECT_LE(caption.right(), box.left())
        << where.toStdString() << ": " << l->text().toStdString();
    EXPECT_GE(l->width(), l->sizeHint().width())
        << where.toStdString() << ": cut " << l->text().toStdString();
  }
}

TEST_F(BillboardFilterBarTest, WindowsKeepTheirFiltersTidyAtEveryWidth) {
  Class("0001", "杭州");
  Board("A0001");
  struct Case {
    const char* window;
    // Returns the window to its new owner and hands out its filter bar, which is valid only while
    // that window lives.
    std::function<std::unique_ptr<QWidget>(BillboardFilterBar**)> open;
  };
  const Case cases[] = {
      {"status",
       [](BillboardFilterBar** bar) -> std::unique_ptr<QWidget> {
         auto w = std::make_unique<BillboardStatusWindow>();
         EXPECT_TRUE(w->ReadyTree());
         *bar = w->filterBar;
         return w;
       }},
      {"management",
       [](BillboardFilterBar** bar) -> std::unique_ptr<QWidget> {
         auto w = std::make_unique<BillboardsWindow>();
         EXPECT_TRUE(w->ReadyTree());
         *bar = w->filterBar;
         return w;
       }},
  };
  for (const Case& c : cases) {
    {
      // Nothing (filters, commands) forces the window wider than a small screen.
      BillboardFilterBar* bar = nullptr;
      EXPECT_LE(c.open(&bar)->minimumSizeHint().width(), 800) << c.window;
    }
    for (const int width : {640, 800, 1024, 1600}) {
      BillboardFilterBar* bar = nullptr;
      // A new window for each width keeps the layout of one width from influencing the next.
      auto w = c.open(&bar);
      w->resize(width, 700);
      w->show();
      // Layout requests arrive as events; without this the geometry could still be the one from
      // before they were handled.
      QApplication::processEvents();
      ExpectTidy(bar, QStringLiteral("%1 at %2").arg(c.window).arg(width));
    }
  }
}

}  // namespace
