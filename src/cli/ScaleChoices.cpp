/*
 * Maps the names users type to enum values and back to titles. The Choices table is the one source
 * for scales: ScaleChoiceOf indexes it by enum value and ScaleKeys inverts it. The key maps are
 * built on first use and only read afterwards, so threads can share them.
 */
#include "cli/ScaleChoices.hpp"

#include <algorithm>

namespace varnel {

namespace {

// The order must follow the values of ScaleKind, since the index is cast to the enum and back.
// Slots keep their position, so HADS leaves the third empty and has "gpd" in the fourth.
const std::array<ScaleChoice, ScaleCount> Choices = {{
    {"dass",
     "DASS",
     {"depression", "anxiety", "stress", "gpd"},
     {"Depression", "Anxiety", "Stress", "GPD"},
     3},
    {"dass21",
     "DASS-21",
     {"depression", "anxiety", "stress", "gpd"},
     {"Depression", "Anxiety", "Stress", "GPD"},
     3},
    {"hads", "HADS", {"depression", "anxiety", "", "gpd"}, {"Depression", "Anxiety", "", "GPD"}, 2},
    {"panas",
     "PANAS",
     {"positive", "negative", "", ""},
     {"Positive Affectivity", "Negative Affectivity", "", ""},
     2},
    {"sad", "sAD", {"depression", "anxiety", "", "gpd"}, {"Depression", "Anxiety", "", "GPD"}, 2},
}};

}  // namespace

const ScaleChoice& ScaleChoiceOf(ScaleKind scale) {
    // A value outside the table throws std::out_of_range.
    return Choices.at(static_cast<std::size_t>(scale));
}

const std::map<std::string, ScaleKind>& ScaleKeys() {
    static const std::map<std::string, ScaleKind> Keys = [] {
        std::map<std::string, ScaleKind> map;
        for (int i = 0; i < ScaleCount; ++i) {
            map.emplace(std::string(Choices[static_cast<std::size_t>(i)].key), static_cast<ScaleKind>(i));
        }
        return map;
    }();
    return Keys;
}

const std::map<std::string, PatientGender>& GenderKeys() {
    // Keys must be lower case, as ParseGender lowers the text before the lookup.
    static const std::map<std::string, PatientGender> Keys = {
        {"female", PatientGender::Female},
        {"f", PatientGender::Female},
        {"male", PatientGender::Male},
        {"m", PatientGender::Male},
    };
    return Keys;
}

const std::map<std::string, IntervalMethod>& MethodKeys() {
    static const std::map<std::string, IntervalMethod> Keys = {
        {"bayesian", IntervalMethod::Bayesian},
        {"classical", IntervalMethod::Classical},
        {"midp", IntervalMethod::MidP},
    };
    return Keys;
}

std::optional<PatientGender> ParseGender(std::string_view text) {
    const auto& keys = GenderKeys();
    // Trimming comes first, then lowering: " Male " is looked up as "male". Only whole words
    // match, so "fem" gives nullopt.
    const auto found = keys.find(ToLowerAscii(TrimBlanks(text)));
    if (found == keys.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string_view MethodTitle(IntervalMethod method) {
    switch (method) {
        case IntervalMethod::Classical:
            return "classical";
        case IntervalMethod::MidP:
            return "mid-p";
        case IntervalMethod::Bayesian:
            // Leaves the switch so that the final return covers this case and every path returns a
            // title.
            break;
    }
    return "Bayesian";
}

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    // Compares with A to Z directly instead of using the locale, so bytes of UTF-8 letters stay
    // unchanged.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Returns a view into text, which must outlive the result. Only spaces and tabs are cut.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Without this return, substr would throw for a text that is empty or all blanks.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace varnel
