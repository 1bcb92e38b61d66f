# Default report layouts, installed into DB/ of a fresh application folder.
qt_add_resources(korvan_common common_reports
  PREFIX /install/DB
  BASE ${PROJECT_SOURCE_DIR}/src/common/reports
  FILES ${PROJECT_SOURCE_DIR}/src/common/reports/Contract.RAV
        ${PROJECT_SOURCE_DIR}/src/common/reports/Cust_DJ.rav
        ${PROJECT_SOURCE_DIR}/src/common/reports/SHD.rav
        ${PROJECT_SOURCE_DIR}/src/common/reports/ML.RAV
        ${PROJECT_SOURCE_DIR}/src/common/reports/PrintImg.RAV)

# The icon set of windows, the toolbar and command buttons (common/ui/Icons.h).
file(GLOB _korvan_icons ${PROJECT_SOURCE_DIR}/src/common/ui/icons/*/*.png)
qt_add_resources(korvan_common common_icons
  PREFIX /icons
  BASE ${PROJECT_SOURCE_DIR}/src/common/ui/icons
  FILES ${_korvan_icons})
