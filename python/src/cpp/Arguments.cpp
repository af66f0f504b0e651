#include "Arguments.hpp"

#include <stdexcept>
#include <vector>

#include "scoring/ComputeRun.hpp"
#include "study/ArgumentNames.hpp"
#include "study/AsciiText.hpp"
#include "study/MessageText.hpp"

namespace varnel::python {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// "female, male, f or m": the groups' labels, then their other codes.
std::string GroupNameList(const ScaleDescription& scale) {
    std::vector<std::string> names;
    for (const NormGroup& group : scale.groups) names.push_back(group.label);
    for (const NormGroup& group : scale.groups) {
        for (const std::string& code : group.codes) {
            if (ToLowerAscii(TrimBlanks(code)) == ToLowerAscii(TrimBlanks(group.label))) continue;
            names.push_back(code);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return list;
}

}  // namespace

ScaleHandle ScaleArgument(const std::string& key) {
    const auto found = ScaleKeys().find(ToLowerAscii(TrimBlanks(key)));
    if (found == ScaleKeys().end()) {
        throw std::invalid_argument("scale: unknown scale " + Quoted(key) + "; use " + ScaleKeyList(" or ") +
                                    ", or a Norms from read_norms()");
    }
    return {BuiltInScale(found->second)};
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

std::optional<std::size_t> GroupArgument(const ScaleDescription& scale,
                                         const std::optional<std::string>& name,
                                         const std::string& argument) {
    if (!name || !scale.groupSelectsNorms()) return std::nullopt;
    const std::string noun = ToLowerAscii(scale.groupingName);
    if (TrimBlanks(*name).empty()) {
        throw std::invalid_argument(argument + ": an empty " + noun + "; use " + GroupNameList(scale) +
                                    ", or None");
    }
    const std::optional<std::size_t> group = scale.groupNamed(*name);
    if (!group) {
        throw std::invalid_argument(argument + ": unknown " + noun + " " + Quoted(*name) + "; use " +
                                    GroupNameList(scale));
    }
    return group;
}

SubscaleSlot SubscaleArgument(const ScaleDescription& scale, const std::string& key) {
    const std::string wanted = ToLowerAscii(TrimBlanks(key));
    std::string keys;
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& subscale = scale.slot(slot);
        if (!subscale.present) continue;
        if (subscale.columnKey == wanted) return slot;
        keys += (keys.empty() ? "" : ", ") + subscale.columnKey;
    }
    throw std::invalid_argument("subscale: the " + scale.title + " has no subscale " + Quoted(key) +
                                "; its subscales are " + keys);
}

std::size_t NormsGroup(const SharedScale& scale, const std::optional<std::size_t>& group,
                       const std::string& argument) {
    WorksheetEntries entries;
    entries.scale = scale;
    entries.groupSelectorEnabled = scale->groupSelectsNorms();
    entries.group = group;
    if (const std::optional<UserMessage> message = CheckGroupChosen(entries)) {
        throw std::invalid_argument(argument + ": " + MessageOneLine(message->text));
    }
    return NormGroupOf(entries);
}

}  // namespace varnel::python
