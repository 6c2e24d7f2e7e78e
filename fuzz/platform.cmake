qov_fuzz_target(fuzz_line_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/line_reader_fuzz.cpp LIBS qov_platform)
qov_fuzz_target(fuzz_wildcard SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wildcard_fuzz.cpp LIBS qov_platform)
qov_fuzz_target(fuzz_key_decoder SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/key_decoder_fuzz.cpp LIBS qov_platform)
