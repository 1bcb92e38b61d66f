qt_add_resources(korvan_datastore datastore_areas
  PREFIX /areas
  BASE ${PROJECT_SOURCE_DIR}/data/areas
  FILES ${PROJECT_SOURCE_DIR}/data/areas/provinces.tsv
        ${PROJECT_SOURCE_DIR}/data/areas/cities.tsv
        ${PROJECT_SOURCE_DIR}/data/areas/areas.tsv)
