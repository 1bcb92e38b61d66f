#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

#include "common/grid/DataGridData.h"

class DataGrid;
class QPushButton;
class QWidget;

// The national list of provinces, cities and districts in DB/ZYDBSS.dat,
// read through a connection of its own.
class AreaFile {
 public:
  AreaFile();
  ~AreaFile();
  AreaFile(const AreaFile&) = delete;
  AreaFile& operator=(const AreaFile&) = delete;

  // Opens the file of the application folder (never creates one).
  bool Open(const QString& appDir);
  QSqlDatabase Db() const;

  static GridQuery ProvincesQuery();
  static GridQuery CitiesQuery(const QString& provinceId);
  static GridQuery DistrictsQuery(const QString& cityId);

  // The hidden city maintenance. A new city takes the greatest id + 1 and the
  // fixed code "000111"; cities are renamed and deleted by id.
  bool AddCity(const QString& provinceId, const QString& name);
  bool RenameCity(int id, const QString& name);
  bool DeleteCity(int id);

 private:
  QString connectionName_;
};

// The chooser's result: "province", "province\city" or "province\city\district".
QString AreaText(const QString& province, const QString& city = {}, const QString& district = {});

// "全国区县选择": provinces, the cities of the current province and the
// districts of the current city.
class AreaChooser : public QDialog {
  Q_OBJECT
 public:
  explicit AreaChooser(QWidget* parent = nullptr);

  bool ReadyData();
  bool IsCancel = true;
  QString SelText;  // the chosen area; empty when nothing was chosen

  DataGrid *gridProvince, *gridCity, *gridArea;
  QPushButton *cmdProvince, *cmdCity, *cmdArea, *cmdCancel;
  QWidget* pnlCityEdit;  // city maintenance, hidden
  QPushButton *cmdAddCity, *cmdEditCity, *cmdDelCity;

  void SelectProvince();
  void SelectCity();
  void SelectDistrict();
  void AddCity();
  void EditCity();
  void DeleteCity();

 private:
  void LoadCities();
  void LoadDistricts();
  void Choose(const QString& text);
  void ReloadCitiesAt(int cityId);

  AreaFile file_;
};

// Lets the user pick a province, city or district; the area text, or empty
// when nothing was chosen.
QString ChooseArea(QWidget* parent);
