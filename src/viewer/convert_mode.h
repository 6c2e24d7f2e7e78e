// The viewer's convert mode: a colour-coded file written out as ANSI text.
#pragma once

#include <string_view>

namespace qov::viewer {

// Asks for the input and output file names on the console, then writes the
// input file into the output file with its codes translated for a colour
// terminal.
void RunConvertMode();

// The conversion itself; false when the output file cannot be made.
bool ConvertFile(std::string_view input, std::string_view output);

}  // namespace qov::viewer
