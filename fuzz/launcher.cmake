qov_fuzz_target(fuzz_launcher SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/launcher_fuzz.cpp LIBS qov_launcher)
