qov_fuzz_target(fuzz_user_tool SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/users_fuzz.cpp LIBS qov_user_tool)
