/*
 * Turns the text or number given for a scale, method, level, gender or group into its value, or
 * into a record of the fault, the text as given and what would do instead. The key functions share
 * one table lookup; the group and score-count rules read the scale's own description. CaseEntries
 * builds on the others: it checks the count, then fills blank entries with the texts. A refusal is
 * returned and not thrown, so callers must test which alternative they hold.
 */
#include "study/ArgumentResolution.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "norms/NormsFileTexts.hpp"
#include "study/ArgumentNames.hpp"
#include "study/AsciiText.hpp"

namespace varnel {

namespace {

constexpr int MaxDigits = 17;  // of a double, enough to read back as itself

// The text is trimmed and lowered before the search, so the map's own keys must be lower case or
// they can't be found. The record keeps the text untrimmed, as it was given.
template <typename Value>
Resolved<Value> Lookup(const std::map<std::string, Value>& keys, std::string_view text, ArgumentFault fault,
                       std::vector<std::string> allowed) {
    const auto found = keys.find(ToLowerAscii(TrimBlanks(text)));
    if (found != keys.end()) return found->second;
    return ArgumentRecord{fault, std::string(text), std::move(allowed), {}, {}, {}};
}

std::vector<std::string> ScaleKeysInOrder() {
    std::vector<std::string> keys;
    for (const SharedScale& scale : ScaleCatalogue()) keys.push_back(scale->key);
    return keys;
}

ArgumentRecord LevelError(std::string given) {
    return {ArgumentFault::UnknownLevel, std::move(given), {"95", "90"}, {}, {}, {}};
}

// The shortest text that reads back as the number, as the packages print
// one: 80, 80.5, 1e+300. (The page's C++ library has no to_chars of a double.)
std::string NumberText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    std::array<char, 40> text{};
    int digits = 1;
    // Tries one significant digit, then more, until the text reads back equal: 80.5 fails with one
    // and two and stops at three (8.05e+01). If 16 don't do, the loop ends at 17.
    for (; digits < MaxDigits; ++digits) {
        std::snprintf(text.data(), text.size(), "%.*e", digits - 1, value);
        if (std::strtod(text.data(), nullptr) == value) break;
    }
    // %g turns to an exponent once the integer digits outnumber the precision.
    const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // 80 needs one digit but has exponent 1, so the precision is raised to 2 and %g prints 80, not
    // 8e+01. 1e+300 is past the limit and keeps its one digit.
    const int precision = exponent >= 0 && exponent < MaxDigits ? std::max(digits, exponent + 1) : digits;
    std::snprintf(text.data(), text.size(), "%.*g", precision, value);
    return text.data();
}

std::vector<std::string> FieldKeys(const ScaleDescription& scale) {
    std::vector<std::string> keys;
    for (int i = 0; i < scale.fieldCount; ++i)
        keys.push_back(scale.subscales[static_cast<std::size_t>(i)].columnKey);
    return keys;
}

}  // namespace

Resolved<ScaleKind> ResolveScaleKey(std::string_view key) {
    return Lookup(ScaleKeys(), key, ArgumentFault::UnknownScale, ScaleKeysInOrder());
}

Resolved<IntervalMethod> ResolveMethod(std::string_view key) {
    return Lookup(MethodKeys(), key, ArgumentFault::UnknownMethod, {"bayesian", "classical", "midp"});
}

Resolved<int> ResolveLevel(std::string_view text) {
    const std::string_view level = TrimBlanks(text);
    if (level == "95" || level == "90") return level == "95" ? 95 : 90;
    return LevelError(std::string(text));
}

Resolved<int> ResolveLevel(double level) {
    if (level == 95 || level == 90) return static_cast<int>(level);
    return LevelError(NumberText(level));
}

Resolved<PatientGender> ResolveGender(std::string_view text) {
    if (const std::optional<PatientGender> gender = ParseGender(text)) return *gender;
    return ArgumentRecord{
        ArgumentFault::UnknownGender, std::string(text), {"female", "male", "f", "m"}, {}, {}, "gender"};
}

std::vector<std::string> GroupNames(const ScaleDescription& scale) {
    return GroupNamesOf(scale.groups);
}

Resolved<std::optional<std::size_t>> ResolveGroup(const ScaleDescription& scale,
                                                  const std::optional<std::string>& name) {
    // An empty optional is a success here, not a refusal: whether the case can go without a group
    // isn't judged at this point.
    if (!name || !scale.groupSelectsNorms()) return std::optional<std::size_t>();
    if (const std::optional<std::size_t> group = scale.groupNamed(*name)) return group;
    const ArgumentFault fault =
        TrimBlanks(*name).empty() ? ArgumentFault::EmptyGroup : ArgumentFault::UnknownGroup;
    return ArgumentRecord{fault, *name, GroupNames(scale), {}, scale.title, ToLowerAscii(scale.groupingName)};
}

std::optional<ArgumentRecord> CheckScoreCount(const ScaleDescription& scale, std::size_t count) {
    if (count == static_cast<std::size_t>(scale.fieldCount)) return std::nullopt;
    return ArgumentRecord{
        ArgumentFault::WrongScoreCount, std::to_string(count), FieldKeys(scale), {}, scale.title, {}};
}

WorksheetEntries BlankCaseEntries(const SharedScale& scale, std::optional<std::size_t> group) {
    WorksheetEntries entries;
    entries.scale = scale;
    entries.groupSelectorEnabled = scale->groupSelectsNorms();
    entries.group = group;
    // Goes by the number of captions, not by fieldCount, so the scale must have a subscale entry
    // for each caption, even for fields it doesn't use.
    for (std::size_t i = 0; i < entries.fieldCaptions.size(); ++i) {
        entries.fieldCaptions[i] = scale->subscales[i].caption;
    }
    return entries;
}

Resolved<WorksheetEntries> CaseEntries(const SharedScale& scale, std::optional<std::size_t> group,
                                       const std::vector<std::string>& fieldTexts) {
    // Must come before the copy, which writes over the existing fields and makes no room for extra
    // texts.
    if (std::optional<ArgumentRecord> wrong = CheckScoreCount(*scale, fieldTexts.size()))
        return std::move(*wrong);
    WorksheetEntries entries = BlankCaseEntries(scale, group);
    std::copy(fieldTexts.begin(), fieldTexts.end(), entries.fieldTexts.begin());
    return entries;
}

}  // namespace varnel
