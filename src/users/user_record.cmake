# The host's user record, linked by the file finder, the message tool and the
# user maintenance program.
add_library(qov_user_record STATIC ${CMAKE_CURRENT_LIST_DIR}/user_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_file_writes.cpp)
target_include_directories(qov_user_record PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(qov_user_record PUBLIC qov_runtime)

qov_unit_test(user_record_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_record_test.cpp
  LIBS qov_user_record qov_test_harness)
