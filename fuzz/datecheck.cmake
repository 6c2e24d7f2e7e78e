qov_fuzz_target(fuzz_datecheck SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/datecheck_fuzz.cpp LIBS qov_datecheck)
