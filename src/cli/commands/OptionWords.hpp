// The core's argument records in the command line's terms: the options'
// names and what the tool reads (a header row, KEY=NAME).
#pragma once

#include <string>

#include "study/ArgumentRecord.hpp"

namespace varnel {

// The message of the record as varnel-score prints it (a choice's refusal
// as CLI11 puts it after the option's name: "\"x\" is not one of a, b").
std::string OptionWords(const ArgumentRecord& error);

}  // namespace varnel
