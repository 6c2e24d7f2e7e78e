qov_fuzz_target(fuzz_write_coded SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/write_coded_fuzz.cpp LIBS qov_runtime)
qov_fuzz_target(fuzz_colour_schemes SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/colour_schemes_fuzz.cpp LIBS qov_runtime)
qov_fuzz_target(fuzz_config SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/config_fuzz.cpp LIBS qov_runtime)
qov_fuzz_target(fuzz_user_record_scan SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/user_record_scan_fuzz.cpp LIBS qov_user_record)
