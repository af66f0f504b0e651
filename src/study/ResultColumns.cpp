/*
 * Derives the names and labels of the columns scoring adds from the scale's description.
 * ResultColumnNames expands the slots ScaleSlots finds, and CheckResultColumnsFree tests those
 * same names against the input header, so the check follows any change in naming.
 * ResultColumnLabel works separately, on one slot and one column number.
 */
#include "study/ResultColumns.hpp"

#include <set>

#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentNames.hpp"
#include "study/AsciiText.hpp"

namespace varnel {

namespace {

constexpr std::string_view ErrorColumn = "error";

}  // namespace

std::vector<std::size_t> ScaleSlots(const ScaleDescription& scale) {
    std::vector<std::size_t> slots;
    const ScaleDescription& described = scale;
    for (std::size_t k = 0; k < SlotCount; ++k) {
        // A gap is skipped and the index kept: slots 0 and 2 present give {0, 2}.
        if (described.subscales[k].present) {
            slots.push_back(k);
        }
    }
    return slots;
}

std::vector<std::string> ResultColumnNames(const ScaleDescription& scale, std::string_view prefix) {
    std::vector<std::string> names;
    // A slot's four columns stay together; two slots give 2 * 4 + 1 = 9 names.
    for (const std::size_t k : ScaleSlots(scale)) {
        for (const std::string_view suffix : ResultSuffixes) {
            names.push_back(std::string(prefix) + scale.subscales[k].columnKey + std::string(suffix));
        }
    }
    names.push_back(std::string(prefix) + std::string(ErrorColumn));
    return names;
}

void CheckResultColumnsFree(const std::vector<std::string>& inputHeader, const ScaleDescription& scale,
                            std::string_view prefix) {
    // Input names are trimmed and lowered, so " X_Error " collides with the error column under the
    // prefix "x_".
    std::set<std::string> taken;
    for (const std::string& name : inputHeader) {
        taken.insert(ToLowerAscii(TrimBlanks(name)));
    }
    for (const std::string& name : ResultColumnNames(scale, prefix)) {
        if (taken.count(ToLowerAscii(name)) > 0) {
            throw ArgumentRefused({ArgumentFault::ResultColumnTaken, name, {}, {}, scale.title, {}});
        }
    }
}

std::string ResultColumnLabel(const BatchRequest& request, std::size_t slot, int what) {
    const ScaleDescription& choice = *request.scale;
    const std::string subject = choice.title + " " + choice.subscales.at(slot).name + ": ";
    const std::string level = std::to_string(static_cast<int>(request.intervalLevel));
    const std::string method = " (" + std::string(MethodTitle(request.method)) + ")";
    // The cases follow the order of ResultSuffixes, so the two must change together.
    switch (what) {
        case 0:
            return subject + "raw score";
        case 1:
            return subject + "percentile rank";
        case 2:
            return subject + "lower " + level + "% limit" + method;
        default:
            return subject + "upper " + level + "% limit" + method;
    }
}

}  // namespace varnel
