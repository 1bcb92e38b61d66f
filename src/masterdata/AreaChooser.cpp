/*
 * Lets the user pick a province, city or district from three linked lists and returns the choice
 * as one text. ReadyData opens the area file and fills the province list; a change of current row
 * then refills the next list to the right. The three Select methods build the text with AreaText
 * and end in Choose, which stores it and accepts the dialog. The city commands change the file and
 * then reload the city list from it.
 */
#include "masterdata/AreaChooser.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/grid/DataGrid.h"
#include "common/ui/FormKit.h"
#include "common/ui/Prompter.h"
#include "common/ui/SaveFailure.h"
#include "common/ui/WindowOpener.h"
#include "datastore/Database.h"

// Joins the levels with backslashes, as in "浙江省\杭州市\西湖区". A district without a city is dropped,
// leaving just the province, so that a district can't be taken for a city.
QString AreaText(const QString& province, const QString& city, const QString& district) {
  QString text = province;
  if (!city.isEmpty()) text += u'\\' + city;
  if (!city.isEmpty() && !district.isEmpty()) text += u'\\' + district;
  return text;
}

// ---------------------------------------------------------------- window

namespace {

// The key field is a parameter because the lists differ: provinces are keyed by provinceID, cities
// and districts by id. Captions are read as UTF-8 since they are Chinese, while the other names
// are plain ASCII.
DataGrid* AreaGrid(QWidget* parent, const char* name, const char* field, const char* caption,
                   const char* key) {
  auto* g = new DataGrid(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->SetKeyField(QString::fromLatin1(key));
  g->SetColumns({GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), 150)});
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// The file's order is by character code; the grid's collation gives the
// pinyin order people look names up in. The order stays for later loads.
bool OpenInNameOrder(DataGrid* grid, const QSqlDatabase& db, const GridQuery& query) {
  if (!grid->Open(db, query)) return false;
  // Sorts just when the grid has no sort column yet, so an order the user picked by clicking a
  // header survives the reloads. SortColumn gives a negative value for none.
  if (grid->SortColumn() < 0) {
    grid->SortBy(0, Qt::AscendingOrder);
    // Sorting can move the current row away from the top, so the first name is made current again.
    if (grid->RowCount() > 0) grid->SetCurrentRow(0);
  }
  return true;
}

QGroupBox* Group(QWidget* parent, const QString& title, DataGrid* grid, QPushButton* button) {
  auto* box = new QGroupBox(title, parent);
  auto* v = new QVBoxLayout(box);
  v->addWidget(grid, 1);
  v->addWidget(button);
  return box;
}

}  // namespace

AreaChooser::AreaChooser(QWidget* parent) : QDialog(parent) {
  using FormKit::Button;
  setObjectName(QStringLiteral("frmCustAreaSelect"));
  setWindowTitle(QStringLiteral("全国区县选择"));

  gridProvince = AreaGrid(this, "gridProvince", "province", "省/市/自治区", "provinceID");
  gridCity = AreaGrid(this, "gridCity", "city", "城市/地区", "id");
  gridArea = AreaGrid(this, "gridArea", "area", "区县", "id");
  cmdProvince = Button(this, "选中省市", "cmdProvince");
  cmdCity = Button(this, "选中城市", "cmdCity");
  cmdArea = Button(this, "选中区县", "cmdArea");
  cmdCancel = Button(this, "取消", "cmdCancel");

  pnlCityEdit = new QWidget(this);
  pnlCityEdit->setObjectName(QStringLiteral("pnlCityEdit"));
  cmdAddCity = Button(pnlCityEdit, "添加县市", "cmdAddCity");
  cmdEditCity = Button(pnlCityEdit, "修改县市", "cmdEditCity");
  cmdDelCity = Button(pnlCityEdit, "删除县市", "cmdDelCity");
  auto* cityEdit = new QHBoxLayout(pnlCityEdit);
  cityEdit->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* b : {cmdAddCity, cmdEditCity, cmdDelCity}) cityEdit->addWidget(b);
  // Hidden at the start, so plain choosing offers no buttons that change the file.
  pnlCityEdit->hide();

  auto* lists = new QHBoxLayout;
  lists->addWidget(Group(this, QStringLiteral("全国省/市/自治区"), gridProvince, cmdProvince), 1);
  lists->addWidget(Group(this, QStringLiteral("选定区域对应的地级市/区"), gridCity, cmdCity), 1);
  lists->addWidget(Group(this, QStringLiteral("选定城市对应的区县"), gridArea, cmdArea), 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(pnlCityEdit);
  bottom->addStretch(1);
  bottom->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(bottom);
  resize(700, 480);

  // These two connections form the chain: a new province reloads the cities, and a new current
  // city reloads the districts.
  connect(gridProvince, &DataGrid::CurrentRowChanged, this, [this] { LoadCities(); });
  connect(gridCity, &DataGrid::CurrentRowChanged, this, [this] { LoadDistricts(); });
  // Activating a row does the same as the button under its list.
  connect(gridProvince, &DataGrid::RowActivated, this, &AreaChooser::SelectProvince);
  connect(gridCity, &DataGrid::RowActivated, this, &AreaChooser::SelectCity);
  connect(gridArea, &DataGrid::RowActivated, this, &AreaChooser::SelectDistrict);
  connect(cmdProvince, &QPushButton::clicked, this, &AreaChooser::SelectProvince);
  connect(cmdCity, &QPushButton::clicked, this, &AreaChooser::SelectCity);
  connect(cmdArea, &QPushButton::clicked, this, &AreaChooser::SelectDistrict);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdAddCity, &QPushButton::clicked, this, &AreaChooser::AddCity);
  connect(cmdEditCity, &QPushButton::clicked, this, &AreaChooser::EditCity);
  connect(cmdDelCity, &QPushButton::clicked, this, &AreaChooser::DeleteCity);
}

bool AreaChooser::ReadyData() {
  // The null test comes first because the file is looked for in the database's folder. Opening has
  // to succeed before any of the queries, which all run on file_.
  if (!Db() || !file_.Open(Db()->AppDir())) {
    ShowError(this, QString::fromUtf8(Database::kOpenFailure));
    return false;
  }
  // Filled after the constructor has connected the grids, so a change of the current province here
  // already loads its cities.
  if (!OpenInNameOrder(gridProvince, file_.Db(), AreaStore::ProvincesQuery())) {
    ShowError(this, QStringLiteral("读取数据发生错误！"));
    return false;
  }
  return true;
}

void AreaChooser::LoadCities() {
  const QString province = gridProvince->CurrentValue(QStringLiteral("provinceID")).toString();
  // Without a current province, or after a failed read, the list is emptied; otherwise it would go
  // on showing the cities of the province before.
  if (province.isEmpty() ||
      !OpenInNameOrder(gridCity, file_.Db(), AreaStore::CitiesQuery(province)))
    gridCity->OpenEmpty({QStringLiteral("id"), QStringLiteral("city")});
}

void AreaChooser::LoadDistricts() {
  // Districts are looked up by the city's cityID, not by the id that serves as the grid's key and
  // that the edit commands use.
  const QString city = gridCity->CurrentValue(QStringLiteral("cityID")).toString();
  if (city.isEmpty() || !OpenInNameOrder(gridArea, file_.Db(), AreaStore::DistrictsQuery(city)))
    gridArea->OpenEmpty({QStringLiteral("id"), QStringLiteral("area")});
}

// The text and the flag must be set before accept(), since accept() emits accepted and ChooseArea
// copies SelText in that handler.
void AreaChooser::Choose(const QString& text) {
  SelText = text;
  IsCancel = false;
  accept();
}

void AreaChooser::SelectProvince() {
  if (!gridProvince->HasCurrentRow()) return;
  Choose(AreaText(gridProvince->CurrentValue(QStringLiteral("province")).toString()));
}

void AreaChooser::SelectCity() {
  // Both rows are required because the text starts with the province; with either missing the
  // click does nothing and the dialog stays open.
  if (!gridProvince->HasCurrentRow() || !gridCity->HasCurrentRow()) return;
  Choose(AreaText(gridProvince->CurrentValue(QStringLiteral("province")).toString(),
                  gridCity->CurrentValue(QStringLiteral("city")).toString()));
}

void AreaChooser::SelectDistrict() {
  // All three levels are needed, as each goes into the text.
  if (!gridProvince->HasCurrentRow() || !gridCity->HasCurrentRow() || !gridArea->HasCurrentRow())
    return;
  Choose(AreaText(gridProvince->CurrentValue(QStringLiteral("province")).toString(),
                  gridCity->CurrentValue(QStringLiteral("city")).toString(),
                  gridArea->CurrentValue(QStringLiteral("area")).toString()));
}

// Reloading can change the current row, so the city is looked up again by its id. An id of 0 or
// less leaves the row as the load set it.
void AreaChooser::ReloadCitiesAt(int cityId) {
  LoadCities();
  if (cityId > 0) gridCity->LocateId(cityId);
}

void AreaChooser::AddCity() {
  if (!gridProvince->HasCurrentRow()) return;
  const auto name =
      Prompt().InputText(this, QStringLiteral("添加县市"), QStringLiteral("请输入新的地区名称："));
  // Covers both a cancelled prompt, which gives no value, and a name of blanks only.
  if (!name || name->trimmed().isEmpty()) return;
  if (!file_.AddCity(gridProvince->CurrentValue(QStringLiteral("provinceID")).toString(),
                     name->trimmed()))
    ShowError(this, QStringLiteral("存储数据发生错误！"));
  // Reloaded after a failure too, so that the list shows what the file holds. The new city is then
  // found by its trimmed name, since no id is at hand here.
  LoadCities();
  gridCity->Locate(QStringLiteral("city"), name->trimmed());
}

void AreaChooser::EditCity() {
  if (!gridCity->HasCurrentRow()) return;
  // The id and the old name are read before the prompt, so the rename applies to the row the user
  // started from.
  const int id = gridCity->CurrentId();
  const QString seen = gridCity->CurrentValue(QStringLiteral("city")).toString();
  const auto name = Prompt().InputText(this, QStringLiteral("修改县市"),
                                       QStringLiteral("请输入新的地区名称："), seen);
  if (!name || name->trimmed().isEmpty()) return;
  QString error;
  // Passes the name the user saw along with the new one; a failure's error text goes on to
  // ShowSaveFailure.
  if (!file_.RenameCity(id, seen, name->trimmed(), &error))
    ShowSaveFailure(this, QStringLiteral("存储数据发生错误！"), error);
  // Goes back by id, because the name may have changed and with it the row's place in the sorted
  // list.
  ReloadCitiesAt(id);
}

void AreaChooser::DeleteCity() {
  if (!gridCity->HasCurrentRow()) return;
  if (!Prompt().Confirm(this, QStringLiteral("您确认删除选定地区信息吗？"))) return;
  if (!file_.DeleteCity(gridCity->CurrentId()))
    ShowError(this, QStringLiteral("存储数据发生错误！"));
  // Runs after success and failure alike; the district list follows through the change of current
  // city.
  LoadCities();
}

// Returns an empty text when the dialog is cancelled or can't be opened, because chosen is filled
// just on accepted. It is copied in that handler since this function has no hold on the dialog
// once OpenModal returns.
QString ChooseArea(QWidget* parent) {
  QString chosen;
  OpenModal<AreaChooser>(parent, [&](AreaChooser& w) {
    QObject::connect(&w, &QDialog::accepted, [&] { chosen = w.SelText; });
  });
  return chosen;
}
