# Default report layouts, installed into DB/ of a fresh application folder.
qt_add_resources(korvan_common common_reports
  PREFIX /install/DB
  BASE ${PROJECT_SOURCE_DIR}/src/common/reports
  FILES ${PROJECT_SOURCE_DIR}/src/common/reports/Contract.RAV
        ${PROJECT_SOURCE_DIR}/src/common/reports/Cust_DJ.rav
        ${PROJECT_SOURCE_DIR}/src/common/reports/SHD.rav
        ${PROJECT_SOURCE_DIR}/src/common/reports/ML.RAV
        ${PROJECT_SOURCE_DIR}/src/common/reports/PrintImg.RAV)
