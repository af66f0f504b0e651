#include "Arguments.hpp"

#include <stdexcept>

#include "cli/text/AsciiText.hpp"
#include "cli/text/MessageText.hpp"
#include "cli/text/OptionNames.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"

namespace varnel::python {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

ScaleKind ScaleArgument(const std::string& key) {
    const auto found = ScaleKeys().find(ToLowerAscii(TrimBlanks(key)));
    if (found == ScaleKeys().end()) {
        throw std::invalid_argument("scale: unknown scale " + Quoted(key) + "; use " + ScaleKeyList(" or "));
    }
    return found->second;
}

IntervalMethod MethodArgument(const std::string& key) {
    const auto found = MethodKeys().find(ToLowerAscii(TrimBlanks(key)));
    if (found == MethodKeys().end()) {
        throw std::invalid_argument("method: unknown method " + Quoted(key) +
                                    "; use bayesian, classical or midp");
    }
    return found->second;
}

int LevelArgument(int level) {
    if (level != 95 && level != 90) {
        throw std::invalid_argument("level: " + std::to_string(level) +
                                    " is no interval level; use 95 or 90");
    }
    return level;
}

std::optional<PatientGender> GenderArgument(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const std::optional<PatientGender> gender = ParseGender(name);
    if (!gender) {
        throw std::invalid_argument("gender: unknown gender " + Quoted(name) + "; use female, male, f or m");
    }
    return gender;
}

SubscaleSlot SubscaleArgument(ScaleKind scale, const std::string& key) {
    const ScaleDescription& described = DescribeScale(scale);
    const std::string wanted = ToLowerAscii(TrimBlanks(key));
    std::string keys;
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& subscale = described.slot(slot);
        if (!subscale.present) continue;
        if (subscale.columnKey == wanted) return slot;
        keys += (keys.empty() ? "" : ", ") + subscale.columnKey;
    }
    throw std::invalid_argument("subscale: the " + described.title + " has no subscale " + Quoted(key) +
                                "; its subscales are " + keys);
}

PatientGender NormsGender(ScaleKind scale, const std::optional<PatientGender>& gender) {
    if (DescribeScale(scale).genderSelectsNorms && !gender) {
        WorksheetEntries entries;
        entries.scale = scale;
        entries.genderSelectorEnabled = true;
        const std::optional<UserMessage> message = CheckGenderChosen(entries);
        throw std::invalid_argument("gender: " + (message ? MessageOneLine(message->text) : std::string()));
    }
    return gender.value_or(PatientGender::Female);
}

}  // namespace varnel::python
