# QOVUSER3, the user file maintenance program: browser and purge.
add_library(qov_user_tool STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_record_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_purge_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_rewrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_purge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qovuser3_browser.cpp)
target_link_libraries(qov_user_tool PUBLIC qov_user_record qov_field_editor qov_runtime)

qov_program(qovuser3 SOURCES ${CMAKE_CURRENT_LIST_DIR}/qovuser3_main.cpp LIBS qov_user_tool qov_rights_lists qov_node_core)

qov_unit_test(user_tool_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/qovuser3_record_line_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/qovuser3_purge_rules_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/qovuser3_rewrite_test.cpp
  LIBS qov_user_tool qov_test_harness)
