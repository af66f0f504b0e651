/*
 * Maps the columns a scale needs to their positions in the header row. ResolveBatchColumns looks
 * up each score field and, where the norms depend on it, the gender, and gathers the missing names
 * before it throws. A column named twice is refused at once, during the lookup.
 */
#include "cli/batch/BatchColumns.hpp"

#include "cli/text/AsciiText.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

namespace {

constexpr std::string_view GenderColumn = "gender";

int FindColumn(const std::vector<std::string>& header, std::string_view name) {
    int found = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        // Only the header cell is trimmed and lowered, so name must already be in lower case to
        // match.
        if (ToLowerAscii(TrimBlanks(header[i])) != name) {
            continue;
        }
        // The search goes on after a match, since stopping there would let a second column of that
        // name pass unnoticed.
        if (found >= 0) {
            throw BatchInputError("two columns are named \"" + std::string(name) + "\"");
        }
        found = static_cast<int>(i);
    }
    return found;
}

// "a, b and c"
std::string JoinNames(const std::vector<std::string_view>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names give "a", then ", b", then " and c"; a single name stands alone.
        joined += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ");
        joined += names[i];
    }
    return joined;
}

}  // namespace

BatchColumns ResolveBatchColumns(const std::vector<std::string>& header, ScaleKind scale) {
    const ScaleDescription& choice = DescribeScale(scale);
    BatchColumns columns;
    std::vector<std::string_view> needed;
    std::vector<std::string_view> missing;
    const auto find = [&](std::string_view name) {
        needed.push_back(name);
        const int column = FindColumn(header, name);
        if (column < 0) {
            missing.push_back(name);
        }
        return column;
    };
    for (int i = 0; i < choice.fieldCount; ++i) {
        // Fields past fieldCount keep their -1, which marks them as absent from the scale.
        columns.score[static_cast<std::size_t>(i)] =
            find(choice.subscales[static_cast<std::size_t>(i)].columnKey);
    }
    if (choice.genderSelectsNorms) {
        columns.gender = find(GenderColumn);
    }
    if (!missing.empty()) {
        // Names the first missing column only, but lists all the needed ones.
        throw BatchInputError("no \"" + std::string(missing.front()) + "\" column in the header row; the " +
                              std::string(choice.title) + " needs columns named " + JoinNames(needed));
    }
    return columns;
}

}  // namespace varnel
