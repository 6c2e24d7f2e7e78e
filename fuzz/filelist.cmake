qov_fuzz_target(fuzz_file_list SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/file_list_fuzz.cpp LIBS qov_filelist)
