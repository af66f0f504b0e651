// Texts of the worksheet that every edition shows alike: the program's title
// and the description that opens the worksheet.
#pragma once

#include <string>
#include <string_view>

namespace varnel {

extern const std::string_view ProgramTitle;

// The citation, how to use the program, and when it was built: the date and
// time come formatted in the user's short date and long time formats.
std::string WorksheetDescription(std::string_view builtDate, std::string_view builtTime);

}  // namespace varnel
