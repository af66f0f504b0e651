#include "study/ArgumentRecord.hpp"

namespace varnel {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Unknown(const ArgumentRecord& error, const std::string& what) {
    return "unknown " + what + " " + Quoted(error.given) + "; use " + JoinList(error.allowed, " or ");
}

}  // namespace

std::string JoinList(const std::vector<std::string>& items, std::string_view lastJoin) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += i + 1 == items.size() ? lastJoin : std::string_view(", ");
        joined += items[i];
    }
    return joined;
}

std::string NeutralText(const ArgumentRecord& error) {
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
            return Unknown(error, "scale");
        case ArgumentFault::UnknownMethod:
            return Unknown(error, "method");
        case ArgumentFault::UnknownLevel:
            return Unknown(error, "interval level");
        case ArgumentFault::UnknownGender:
        case ArgumentFault::UnknownGroup:
        case ArgumentFault::EmptyGroup:
            return Unknown(error, error.grouping.empty() ? "group" : error.grouping);
        case ArgumentFault::WrongScoreCount:
            return "the " + error.scaleTitle + " takes " + std::to_string(error.allowed.size()) +
                   " scores (" + JoinList(error.allowed, ", ") + "), not " + error.given;
        case ArgumentFault::DuplicateColumnKey:
            return "the column for " + Quoted(error.key) + " is named twice";
        case ArgumentFault::UnknownColumnKey:
            return "the " + error.scaleTitle + " reads no " + Quoted(error.key) +
                   " column; its columns are " + JoinList(error.allowed);
        case ArgumentFault::GroupColumnNamedTwice:
            return "the column for " + Quoted(error.key) + " is named twice";
        case ArgumentFault::MissingColumn:
            return "no " + Quoted(error.given) + " column; the " + error.scaleTitle +
                   " needs columns named " + JoinList(error.allowed);
        case ArgumentFault::DuplicateColumn:
            return "two columns are named " + Quoted(error.given);
        case ArgumentFault::ResultColumnTaken:
            break;
    }
    return "the input already has a column named " + Quoted(error.given);
}

}  // namespace varnel
