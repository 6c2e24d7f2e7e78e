qov_fuzz_target(fuzz_host_log SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/host_log_fuzz.cpp LIBS qov_bulletins)
qov_fuzz_target(fuzz_date_line SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/date_line_fuzz.cpp LIBS qov_bulletins)
qov_fuzz_target(fuzz_bulletin_template
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bulletin_template_fuzz.cpp LIBS qov_bulletins)
