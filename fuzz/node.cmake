qov_fuzz_target(fuzz_telnet SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telnet_fuzz.cpp LIBS qov_telnet)
qov_fuzz_target(fuzz_node_config SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/node_config_fuzz.cpp LIBS qov_node_core)
qov_fuzz_target(fuzz_cursor_report SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cursor_report_fuzz.cpp LIBS qov_node_core)
qov_fuzz_target(fuzz_limit_book SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/limit_book_fuzz.cpp LIBS qov_node_core)
