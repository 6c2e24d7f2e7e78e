qov_fuzz_target(fuzz_telnet SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telnet_fuzz.cpp LIBS qov_telnet)
