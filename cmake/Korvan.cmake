# One static library per subsystem folder (its subfolders included); sources are
# picked up by glob so that adding a window needs no build-file change. Each
# library may use every library declared before it.
set_property(GLOBAL PROPERTY KORVAN_LIBRARIES "")

function(korvan_library name)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp
       ${PROJECT_SOURCE_DIR}/src/${name}/*.h
       )
  if(NOT _sources)
    return()
  endif()
  get_property(_lower GLOBAL PROPERTY KORVAN_LIBRARIES)
  add_library(korvan_${name} STATIC ${_sources})
  target_include_directories(korvan_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvan_${name} PUBLIC ${_lower} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KORVAN_LIBRARIES korvan_${name})
  # Embedded data files of the subsystem (qt_add_resources on korvan_${name}).
  include(${PROJECT_SOURCE_DIR}/src/${name}/Resources.cmake OPTIONAL)
endfunction()
