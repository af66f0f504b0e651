// Whether the rows ReadStat handed over are all the rows a file holds. The
// library trusts a header's row count and stops quietly at the end of a
// file cut short, so each format's own structure is checked: the count a
// header states, the room the data takes, and how the data must end.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/formats/DataFormat.hpp"

namespace varnel {

struct RowsRead {
    std::size_t rows = 0;
    long statedRows = -1;      // what the library's metadata said; -1: none
    std::size_t rowBytes = 0;  // a .xpt row's width, the columns' storage widths added up
    // Where each number sits in such a row, and its width.
    std::vector<std::pair<std::size_t, std::size_t>> numberFields;
};

// An uncompressed .sav that states no row count (-1), which ReadStat takes
// for none: the count its size gives, as the 4 header bytes that state it.
std::optional<std::array<char, 4>> UnstatedSavCaseCount(const std::string& path);

// Why the file holds other rows than those read; nothing when they agree.
std::optional<std::string> RowCountProblem(const std::string& path, DataFormat format, const RowsRead& read);

}  // namespace varnel
