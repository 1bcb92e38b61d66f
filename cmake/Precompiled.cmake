# Precompiled Qt headers. Parsing Qt's headers is most of the work of compiling
# a window or a test; one precompiled header per kind of target is built once
# and reused by every target of that kind (the targets share their compile
# options, so the compiler accepts it):
#   korvan_datastore   Core and Sql, for the libraries below the widgets
#   korvan_common      Core, Sql and Widgets, reused by every library above it
#   korvan_testsupport the same with GoogleTest, reused by every test program
# A target whose code compiles only thanks to the precompiled header misses an
# include: build with -DKORVAN_PRECOMPILED_HEADERS=OFF to find it.
option(KORVAN_PRECOMPILED_HEADERS "Precompile the Qt headers" ON)

set(KORVAN_PCH_CORE
    <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QSqlDatabase> <QSqlError>
    <QSqlQuery> <QSqlRecord> <QString> <QStringList> <QVariant> <functional> <memory>
    <optional> <vector>)
set(KORVAN_PCH_WIDGETS
    ${KORVAN_PCH_CORE} <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFormLayout>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPainter>
    <QPlainTextEdit> <QPushButton> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(KORVAN_PCH_TESTS ${KORVAN_PCH_WIDGETS} <gtest/gtest.h> <QTemporaryDir> <QTest>)

# korvan_precompiled_headers(target): gives target the precompiled header of
# its kind, building it when target is the kind's owner.
function(korvan_precompiled_headers target)
  if(NOT KORVAN_PRECOMPILED_HEADERS)
    return()
  endif()
  if(target STREQUAL "korvan_datastore")
    target_precompile_headers(${target} PRIVATE ${KORVAN_PCH_CORE})
  elseif(target STREQUAL "korvan_common" OR target STREQUAL "korvan_testsupport")
    set(_headers ${KORVAN_PCH_WIDGETS})
    if(target STREQUAL "korvan_testsupport")
      set(_headers ${KORVAN_PCH_TESTS})
    endif()
    target_precompile_headers(${target} PRIVATE ${_headers})
  elseif(target MATCHES "^test_")
    target_precompile_headers(${target} REUSE_FROM korvan_testsupport)
  elseif(TARGET korvan_common AND NOT target STREQUAL "korvan_text"
         AND NOT target STREQUAL "korvan_updater")
    target_precompile_headers(${target} REUSE_FROM korvan_common)
  endif()
endfunction()
