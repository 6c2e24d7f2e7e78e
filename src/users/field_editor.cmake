# The field line editor shared by the user and message tools.
add_library(qov_field_editor STATIC ${CMAKE_CURRENT_LIST_DIR}/field_editor.cpp)
target_link_libraries(qov_field_editor PUBLIC qov_screen)
qov_unit_test(field_editor_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_editor_test.cpp
  LIBS qov_field_editor)
