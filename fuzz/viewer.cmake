qov_fuzz_target(fuzz_viewer_config SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/viewer_config_fuzz.cpp LIBS qov_viewer_core)
