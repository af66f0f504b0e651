// The forms a command can print its results in.
#pragma once

namespace varnel {

enum class OutputFormat { Text, Csv, Json };

}  // namespace varnel
