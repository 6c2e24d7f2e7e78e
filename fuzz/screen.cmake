qov_fuzz_target(fuzz_screen_windows SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/screen_windows_fuzz.cpp LIBS qov_screen)
qov_fuzz_target(fuzz_field_editor SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/field_editor_fuzz.cpp LIBS qov_field_editor)
