// The core's argument records in R's terms: the package's arguments by their
// names (`scale`, `columns`, `data`, ...), stopped with as R errors.
#pragma once

#include <Rcpp.h>

#include <string>
#include <utility>

#include "study/ArgumentRecord.hpp"

namespace varnel::r {

inline std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// build_norms()'s arguments.
inline std::string NormsBuildWords(const ArgumentRecord& error) {
    // The default below takes in whatever fault has no case here. As ArgumentWords() passes on the
    // faults it doesn't list itself, a new fault with no case in either function is reported under
    // `subscales`.
    switch (error.fault) {
        case ArgumentFault::NormsShapeMissing:
            return "give `subscales` (a scale of your own) or `like` (a built-in scale's subscales)";
        case ArgumentFault::NormsShapeTwice:
            return "`like` excludes `subscales`, `composite` and `low_ranks_of_concern`: give the one or the "
                   "others";
        case ArgumentFault::NormsTitleMissing:
            return "`title` is required with `subscales`: the scale's title in reports";
        case ArgumentFault::NormsTitle:
        case ArgumentFault::NormsLabelTooWide:
        case ArgumentFault::NormsKeyOfTitle:
            // NormsKeyOfTitle shares the neutral text of the other two and gets an ending of its
            // own, so the message starts with `title` and closes with "as `key`".
            return "`title`: " + NeutralText(error) +
                   (error.fault == ArgumentFault::NormsKeyOfTitle ? " as `key`" : "");
        case ArgumentFault::NormsKey:
            return "`key`: " + NeutralText(error);
        case ArgumentFault::ReliabilityKey:
        case ArgumentFault::ReliabilityRange:
            return "`reliability`: " + NeutralText(error);
        case ArgumentFault::LowRanksKey:
            return "`low_ranks_of_concern`: " + NeutralText(error);
        case ArgumentFault::GroupColumnMissing:
        case ArgumentFault::GroupColumnControl:
        case ArgumentFault::GroupColumnIsScore:
        case ArgumentFault::GroupColumnOneGroup:
            return "`group_column`: " + NeutralText(error);
        default:
            return "`subscales`: " + NeutralText(error);
    }
}

// groupArgument names the argument a group fault is about: "gender",
// "group", "gender_column" or "group_column".
inline std::string ArgumentWords(const ArgumentRecord& error, const std::string& groupArgument) {
    // Joined before the switch because the first three messages share it. Later cases join the
    // same list with other separators or read it differently.
    const std::string either = JoinList(error.allowed, " or ");
    switch (error.fault) {
        case ArgumentFault::UnknownScale:
            return "`scale` must be " + either + " (or read_norms()'s result), not " + Quoted(error.given);
        case ArgumentFault::UnknownMethod:
            return "`method` must be " + either + ", not " + Quoted(error.given);
        case ArgumentFault::UnknownLevel:
            // The level stands without quotes, since the argument is a number and not a text.
            return "`level` must be " + either + ", not " + error.given;
        case ArgumentFault::UnknownGender:
        case ArgumentFault::UnknownGroup:
        case ArgumentFault::EmptyGroup:
            return "`" + groupArgument + "` must be " + either + ", not " + Quoted(error.given);
        // Here the allowed list holds the names of the scores expected, so its length is the count
        // to give, and the given text is what came instead. With three names the message begins
        // "`scores` takes 3 scores".
        case ArgumentFault::WrongScoreCount:
            return "`scores` takes " + std::to_string(error.allowed.size()) + " scores for the " +
                   error.scaleTitle + " (" + JoinList(error.allowed, ", ") + "), NA for a blank field; got " +
                   error.given;
        case ArgumentFault::DuplicateColumnKey:
            return "`columns` names the column for " + Quoted(error.key) + " twice";
        case ArgumentFault::UnknownColumnKey:
            return "`columns`: " + error.key + " = " + Quoted(error.given) + ": the " + error.scaleTitle +
                   " reads no " + Quoted(error.key) + " column; its columns are " + JoinList(error.allowed);
        // In this fault the allowed list is no list of choices: its first element is the column
        // that `columns` maps the key to, while the given text is the one the group argument
        // names. The record must therefore carry at least one element, or at() throws
        // std::out_of_range.
        case ArgumentFault::GroupColumnNamedTwice:
            return "`" + groupArgument + "` names " + Quoted(error.given) + ", while `columns` maps " +
                   error.key + " to " + Quoted(error.allowed.at(0));
        case ArgumentFault::MissingColumn:
            return "no " + Quoted(error.given) + " column in `data`; the " + error.scaleTitle +
                   " needs columns named " + JoinList(error.allowed) +
                   " (`columns` names a column of your own)";
        case ArgumentFault::DuplicateColumn:
            return "two columns are named " + Quoted(error.given);
        // Leaves the switch for the return after it. The other cases all return, so that last
        // message belongs to this fault alone.
        case ArgumentFault::ResultColumnTaken:
            break;
        default:
            return NormsBuildWords(error);
    }
    return "`data` already has a column named " + Quoted(error.given) +
           " (was it scored before? `prefix` puts the new columns under other names)";
}

// The value, or an R error worded as above.
template <typename Value>
Value ValueOrStop(Resolved<Value> resolved, const std::string& groupArgument = "gender") {
    // Rcpp::stop() throws, so the std::get below is reached only when a value is held. It is a C++
    // exception, which lets the callers' objects be destroyed on the way out. The default "gender"
    // shows only in group faults, so callers that resolve a scale, method or level can leave it
    // out.
    if (const auto* error = std::get_if<ArgumentRecord>(&resolved))
        Rcpp::stop(ArgumentWords(*error, groupArgument));
    // The parameter is this function's own object, so its value can be moved out without a copy.
    return std::move(std::get<Value>(resolved));
}

}  // namespace varnel::r
