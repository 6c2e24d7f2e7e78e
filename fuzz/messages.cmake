# The message tool's parsers of outside input: the area list, the index
# header and the command-line date.
qov_fuzz_target(fuzz_message_areas SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/message_areas_fuzz.cpp
                LIBS qov_message_base)
qov_fuzz_target(fuzz_message_header SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/message_header_fuzz.cpp
                LIBS qov_message_base)
qov_fuzz_target(fuzz_purge_date SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/purge_date_fuzz.cpp
                LIBS qov_message_base)
qov_fuzz_target(fuzz_last_read SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/last_read_fuzz.cpp
                LIBS qov_message_base)
