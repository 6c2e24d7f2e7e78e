qov_fuzz_target(fuzz_typer_line SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/typer_line_fuzz.cpp LIBS qov_typer)
