#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

#include "billboards/BillboardFilter.h"

class FlowLayout;
class ListPanel;
class QComboBox;
class QPushButton;
struct BillboardSuggestions;

// A filter box filled by a chooser: the button "…" beside it or a
// double-click runs the chooser; the box can also be typed into.
class ChooserEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ChooserEdit(QWidget* parent = nullptr);
  QPushButton* Button() const { return button_; }
  // Puts the box and its button into a list panel's filter area (the filter
  // bars of other lists use the box on its own).
  void AddTo(ListPanel* panel, const QString& label);

 Q_SIGNALS:
  void ChooseRequested();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QPushButton* button_;
};

// The filter boxes of the billboard lists (management, status query, idle
// alarms, and the choosers that show billboards): each window names the boxes
// it shows, with its own captions, and reads them back as one BillboardFilter
// for BillboardStore. The boxes flow: a narrow window wraps them onto further
// lines, each box staying beside its caption.
//
//   bar = new BillboardFilterBar({{Box::Code, "编码"}, {Box::Type, "类型"},
//                                 {Box::State, "状态", BillboardStatus::StateItems()}}, this);
//   bar->SetSuggestions(BillboardStore(*Db()).FilterSuggestions());
//   connect(bar, &BillboardFilterBar::Changed, this, [..] { run the query });
//   store.LoadStatusList(scope, bar->Filter(), ...);
//
// Enter in a box, a choice in a list and a name taken from the staff or
// client chooser emit Changed.
class BillboardFilterBar : public QFrame {
  Q_OBJECT
 public:
  enum class Box {
    Code,           // GGPCode
    AddressOrName,  // Address, GGPName, AreaClass, pinyin initials; suggests areas
    Place,          // Address or AreaClass; suggests areas
    Type,           // MideaType
    Style,          // MideaStyle
    Size,           // Size
    Position,       // DPosition
    Route,          // DRoute
    Area,           // AreaClass
    Salesperson,    // the staff chooser fills it
    Client,         // the client chooser fills it
    EnabledState,   // "禁用", "启用", "暂时停用", "全部"
    Reserve,        // "包含预留", "不含预留", "仅预留"
    State,          // the entries given (the lists spell 预订 and 预定 differently)
  };
  struct Entry {
    Box box;
    QString caption;
    QStringList items = {};  // State: its entries
  };

  explicit BillboardFilterBar(const QList<Entry>& entries, QWidget* parent = nullptr);

  // Puts the bar at the top of a list panel, above its grid and commands.
  void PlaceIn(ListPanel* panel);
  // A widget of the window's own after the boxes (a button, a tick box).
  void AddWidget(QWidget* widget);

  BillboardFilter Filter() const;
  // The stored values each suggestion list offers (a blank entry first);
  // typed text stays.
  void SetSuggestions(const BillboardSuggestions& s);
  static void SetSuggestions(QComboBox* box, const QStringList& values);

  void ChooseSalesperson();  // the staff chooser
  void ChooseClient();       // the client chooser

  // The boxes; null for a box the window does not show.
  QLineEdit* code = nullptr;
  QComboBox *addressOrName = nullptr, *place = nullptr, *type = nullptr, *style = nullptr;
  QComboBox *size = nullptr, *position = nullptr, *route = nullptr, *area = nullptr;
  ChooserEdit *salesperson = nullptr, *client = nullptr;
  QComboBox *enabledState = nullptr, *reserve = nullptr, *state = nullptr;

 Q_SIGNALS:
  void Changed();

 private:
  void Add(const Entry& e);
  void AddUnit(QWidget* field, const QString& caption);
  QComboBox* SuggestionBox(const char* name, int width);
  QComboBox* ChoiceBox(const char* name, const QStringList& items);
  ChooserEdit* Chooser(const char* name, int width, const QString& hint);

  FlowLayout* flow_;
};
