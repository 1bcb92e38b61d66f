# The map page and Leaflet from Debian's libjs-leaflet, compiled in so that the
# map works without a network (only the tiles come from the tile server).
set(_leaflet /usr/share/javascript/leaflet)
qt_add_resources(korvan_map map_page
  PREFIX /map/page
  BASE ${CMAKE_CURRENT_LIST_DIR}/page
  FILES ${CMAKE_CURRENT_LIST_DIR}/page/map.html ${CMAKE_CURRENT_LIST_DIR}/page/map.js)
# China's province outlines, drawn when no tile server answers (data/outline).
qt_add_resources(korvan_map map_outline
  PREFIX /map/page
  BASE ${PROJECT_SOURCE_DIR}/data/outline
  FILES ${PROJECT_SOURCE_DIR}/data/outline/china-provinces.js)
qt_add_resources(korvan_map map_leaflet
  PREFIX /map/leaflet
  BASE ${_leaflet}
  FILES ${_leaflet}/leaflet.js ${_leaflet}/leaflet.css)
