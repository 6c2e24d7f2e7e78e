qov_fuzz_target(fuzz_menu_file SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/menu_file_fuzz.cpp LIBS qov_menu_core)
qov_fuzz_target(fuzz_expand_macros SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/expand_macros_fuzz.cpp LIBS qov_menu_core)
