#pragma once

#include <QDialog>
#include <QString>

#include "masterdata/AreaStore.h"

class DataGrid;
class QPushButton;
class QWidget;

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

  AreaStore file_;
};

// Lets the user pick a province, city or district; the area text, or empty
// when nothing was chosen.
QString ChooseArea(QWidget* parent);
