# One static library per subsystem folder (its subfolders included); sources are
# picked up by glob so that adding a window needs no build-file change. Each
# library may use every library declared before it.
#
#   korvan_library(name [link targets ...] [FILES folder/File ...])
#
# With FILES the library is built from those files (.cpp and .h beside each
# other, given without extension) instead of src/name; a folder library
# declared later leaves them out.
include(${CMAKE_CURRENT_LIST_DIR}/Precompiled.cmake)

set_property(GLOBAL PROPERTY KORVAN_LIBRARIES "")
set_property(GLOBAL PROPERTY KORVAN_CLAIMED_SOURCES "")

function(korvan_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "FILES")
  if(_arg_FILES)
    set(_sources "")
    foreach(_file ${_arg_FILES})
      file(GLOB _pair ${PROJECT_SOURCE_DIR}/src/${_file}.cpp ${PROJECT_SOURCE_DIR}/src/${_file}.h)
      if(NOT _pair)
        message(FATAL_ERROR "korvan_library(${name}): no src/${_file}.cpp or .h")
      endif()
      list(APPEND _sources ${_pair})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY KORVAN_CLAIMED_SOURCES ${_sources})
  else()
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${name}/*.h
         )
    get_property(_claimed GLOBAL PROPERTY KORVAN_CLAIMED_SOURCES)
    if(_sources AND _claimed)
      list(REMOVE_ITEM _sources ${_claimed})
    endif()
  endif()
  if(NOT _sources)
    return()
  endif()
  get_property(_lower GLOBAL PROPERTY KORVAN_LIBRARIES)
  add_library(korvan_${name} STATIC ${_sources})
  target_include_directories(korvan_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvan_${name} PUBLIC ${_lower} ${_arg_UNPARSED_ARGUMENTS})
  set_property(GLOBAL APPEND PROPERTY KORVAN_LIBRARIES korvan_${name})
  korvan_precompiled_headers(korvan_${name})
  # Embedded data files of the subsystem (qt_add_resources on korvan_${name}).
  include(${PROJECT_SOURCE_DIR}/src/${name}/Resources.cmake OPTIONAL)
endfunction()
