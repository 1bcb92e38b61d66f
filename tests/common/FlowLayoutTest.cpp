// Filter rows and command bars that wrap instead of overlapping: the layout
// itself, and a list window with many filters and commands at the widths a
// user gives it.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/grid/ListWindow.h"
#include "common/ui/FlowLayout.h"

namespace {

QWidget* Box(QWidget* parent, int width, int height = 20) {
  auto* w = new QWidget(parent);
  w->setFixedSize(width, height);
  return w;
}

TEST(FlowLayout, WrapsInOrderAndHonoursLineBreaks) {
  struct Case {
    int width;
    QList<int> lineOf;  // line of each of the five boxes
  } const cases[] = {
      {1000, {0, 0, 0, 1, 1}},  // the break after the third box holds at any width
      {320, {0, 0, 0, 1, 1}},   // 3 x 100 + 2 x 10 fits exactly
      {319, {0, 0, 1, 2, 2}},  {150, {0, 1, 2, 3, 4}},
      {60, {0, 1, 2, 3, 4}},  // narrower than a box: one per line, never two on top of each other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    QWidget host;
    auto* flow = new FlowLayout(&host, 10, 4);
    QList<QWidget*> boxes;
    for (int i = 0; i < 5; ++i) {
      if (i == 3) flow->AddLineBreak();
      boxes << Box(&host, 100);
      flow->addWidget(boxes.last());
    }
    flow->setGeometry(QRect(0, 0, c.width, flow->heightForWidth(c.width)));
    int lastTop = -1;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(boxes[i]->y(), c.lineOf[i] * 24) << i;
      if (i > 0 && c.lineOf[i] == c.lineOf[i - 1])
        EXPECT_EQ(boxes[i]->x(), boxes[i - 1]->geometry().right() + 11) << i;
      else
        EXPECT_EQ(boxes[i]->x(), 0) << i;
      lastTop = boxes[i]->y();
    }
    EXPECT_EQ(flow->heightForWidth(c.width), lastTop + 20);
  }
}

TEST(FlowLayout, StretchSendsTheRestToTheRightAndHiddenItemsTakeNoRoom) {
  QWidget host;
  auto* flow = new FlowLayout(&host, 4, 4);
  QWidget* first = Box(&host, 80);
  QWidget* hidden = Box(&host, 80);
  QWidget* last = Box(&host, 60, 30);
  flow->addWidget(first);
  flow->addWidget(hidden);
  flow->AddStretch();
  flow->addWidget(last);
  hidden->hide();
  flow->setGeometry(QRect(0, 0, 500, flow->heightForWidth(500)));
  EXPECT_EQ(first->x(), 0);
  EXPECT_EQ(last->geometry().right(), 499);
  EXPECT_EQ(first->y(), 5);  // centred on the taller item's line
  EXPECT_EQ(flow->heightForWidth(500), 30);

  flow->setGeometry(QRect(0, 0, 120, flow->heightForWidth(120)));
  EXPECT_EQ(last->y(), 20 + 4);  // wrapped below, still at the right edge
  EXPECT_EQ(last->geometry().right(), 119);
}

// A list with the filters and commands of the busiest windows.
class CrowdedWindow : public ListWindow {
 public:
  CrowdedWindow() {
    Panel()->AddFilterEdit("编码", 90);
    Panel()->AddFilterEdit("位置/名称", 130);
    Panel()->AddFilterCombo("类型", {"全部", "灯箱", "大牌"});
    Panel()->AddFilterCombo("样式", {"全部"});
    Panel()->AddFilterEdit("尺寸", 90);
    Panel()->NewFilterRow();
    Panel()->AddFilterEdit("方位", 70);
    Panel()->AddFilterEdit("线路", 100);
    Panel()->AddFilterEdit("业务员", 80);
    Panel()->AddFilterEdit("顾客", 120);
    Panel()->AddDateRange("登记时间");
    Panel()->AddFilterCheck("只看空闲");
    for (const char* c : {"广告位详情", "广告位最新合同", "广告位发布排期状态", "+购物车",
                          "地图定位", "顾客资料", "休整情况", "展示"})
      Panel()->AddCommand(c, [] {});
  }
};

// The widgets a user reads: labels, boxes and buttons of the panel (not the
// parts inside a combo or date box, nor the grid).
QList<QWidget*> Controls(QWidget* panel, QWidget* grid) {
  QList<QWidget*> out;
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (!w->isVisible() || grid->isAncestorOf(w) || w == grid) continue;
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QCheckBox*>(w) &&
        !qobject_cast<QPushButton*>(w))
      continue;
    bool inner = false;
    for (QWidget* p = w->parentWidget(); p && p != panel; p = p->parentWidget())
      inner = inner || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p);
    if (!inner) out << w;
  }
  return out;
}

TEST(FlowLayout, NarrowListWindowKeepsLabelsBesideTheirBoxesAndCaptionsWhole) {
  for (int width : {1400, 800, 520}) {
    SCOPED_TRACE(width);
    CrowdedWindow w;
    w.resize(width, 560);
    w.show();
    QApplication::processEvents();
    QWidget* panel = w.Panel();
    const QList<QWidget*> controls = Controls(panel, w.Grid());
    ASSERT_GT(controls.size(), 30);
    QList<QRect> rects;
    for (QWidget* c : controls) {
      const QRect r(c->mapTo(panel, QPoint(0, 0)), c->size());
      EXPECT_TRUE(panel->rect().contains(r)) << c->metaObject()->className();
      if (auto* b = qobject_cast<QPushButton*>(c)) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
      }
      if (auto* l = qobject_cast<QLabel*>(c)) {
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
      }
      rects << r;
    }
    for (int i = 0; i < rects.size(); ++i)
      for (int j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(rects[i].intersects(rects[j]))
            << controls[i]->metaObject()->className() << " over "
            << controls[j]->metaObject()->className();
    // The list keeps most of the window.
    EXPECT_GT(w.Grid()->height(), 200);
  }
}

}  // namespace
