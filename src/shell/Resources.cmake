qt_add_resources(korvan_shell shell_help
  PREFIX /install/Help
  BASE ${CMAKE_CURRENT_LIST_DIR}/help
  FILES ${CMAKE_CURRENT_LIST_DIR}/help/Help.htm)
