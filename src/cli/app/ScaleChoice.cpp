/*
 * Turns the parsed scale and group arguments into a scale, a group index and an entry in the
 * column map. ChosenScale comes first, because the other two functions judge their arguments
 * against the description of the scale it returns. Arguments that do not fit leave as
 * ChoiceRefused.
 */
#include "cli/app/ScaleChoice.hpp"

#include <variant>

#include "cli/commands/NormsCommand.hpp"
#include "cli/files/FileError.hpp"
#include "norms/NormsFile.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/AsciiText.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

// Of a scale with groups; a name of none gets the scale's own message.
std::size_t GroupNamed(const ScaleDescription& scale, const std::string& name) {
    const Resolved<std::optional<std::size_t>> group = ResolveGroup(scale, name);
    if (std::holds_alternative<ArgumentRecord>(group)) {
        throw ChoiceRefused(MessageLines(scale.unknownGroupText(name)));
    }
    // value() needs a scale with groups, which ChosenGroup has checked before either call.
    return std::get<std::optional<std::size_t>>(group).value();
}

}  // namespace

SharedScale ChosenScale(const ScaleChoice& choice) {
    // builtIn holds a value even when --norms was given, so the file is tested first and wins.
    if (!choice.normsFile) return BuiltInScale(choice.builtIn);
    try {
        return ReadNormsScale(*choice.normsFile);
    } catch (const NormsFileError& refused) {
        // Both kinds of file failure become ChoiceRefused with their text kept, so a caller has
        // one type to catch.
        throw ChoiceRefused(refused.what());
    } catch (const FileError& refused) {
        throw ChoiceRefused(refused.what());
    }
}

std::optional<std::size_t> ChosenGroup(const ScaleChoice& choice, const ScaleDescription& scale) {
    if (choice.group && choice.gender) {
        throw ChoiceRefused("--group and --gender name the same thing: give one of the two");
    }
    if (choice.group) {
        if (!scale.groupSelectsNorms()) {
            throw ChoiceRefused("--group " + *choice.group + ": the " + scale.title + " has no groups");
        }
        return GroupNamed(scale, *choice.group);
    }
    // Unlike --group, which is refused above, a gender is dropped silently for a scale without
    // groups.
    if (!choice.gender || !scale.groupSelectsNorms()) return std::nullopt;
    // A file's groups may be coded f and m only: either spelling names them.
    const std::string gender(GenderName(*choice.gender));
    const std::optional<std::size_t> group = scale.groupNamed(gender);
    // The full name is tried first, then its first letter; if that fails too, GroupNamed refuses
    // the one-letter name.
    return group ? *group : GroupNamed(scale, gender.substr(0, 1));
}

void AddGroupColumn(const std::string& column, const ScaleDescription& scale, ColumnNameMap& names) {
    if (!scale.groupSelectsNorms()) {
        throw ChoiceRefused("--group-column " + column + ": the " + scale.title + " has no groups");
    }
    const std::string key = ToLowerAscii(scale.groupingName);
    // emplace leaves an existing entry as it is, so a clash with --column is noticed instead of
    // overwriting it.
    if (!names.emplace(key, column).second) {
        throw ChoiceRefused("--group-column " + column + ": the column for \"" + key +
                            "\" is already named by --column");
    }
}

}  // namespace varnel
