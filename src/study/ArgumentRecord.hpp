// What is wrong with an argument or a column mapping, as a record rather
// than a sentence: the command line, R and Python each name their own
// options and arguments, so each words the record in its own terms.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "study/BatchInputError.hpp"

namespace varnel {

enum class ArgumentFault {
    UnknownScale,           // given: the key; allowed: the built-in scales' keys
    UnknownMethod,          // given: the key; allowed: the methods' keys
    UnknownLevel,           // given: the level as text; allowed: "95", "90"
    UnknownGender,          // given: the text; allowed: the genders' names
    UnknownGroup,           // given: the name; allowed: the scale's group names
    EmptyGroup,             // given: a blank name; allowed: the scale's group names
    WrongScoreCount,        // given: the count; allowed: the score fields' column keys
    DuplicateColumnKey,     // key: the column key the mapping names twice
    UnknownColumnKey,       // key, given: the key and its name; allowed: the keys the scale reads
    GroupColumnNamedTwice,  // key: the grouping; given: the group column; allowed: the name mapped
    MissingColumn,          // given: the name looked for; allowed: the columns the scale needs
    DuplicateColumn,        // given: the name two columns have
    ResultColumnTaken,      // given: the added column's name that the input has already
    // Counting a sample into norms (NormsBuildArguments):
    NormsShapeMissing,    // neither a built-in scale to be like nor subscales
    NormsShapeTwice,      // both a built-in scale to be like and subscales
    NormsSubscaleCount,   // given: the number of subscales (1 to 3 wanted)
    NormsSlotKey,         // given: a subscale's or the composite's key that is no key
    NormsSlotName,        // key: the slot's key; given: its name, empty or blank at an end
    NormsSlotKeyTwice,    // given: the key two slots have (any case)
    NormsSubscaleRange,   // key: the subscale; given: "LOW-HIGH"; allowed: the bounds "0", "1000"
    NormsTitleMissing,    // a scale of the user's own needs a title
    NormsTitle,           // given: a title with blanks at an end or control characters
    NormsLabelTooWide,    // given: the title; key: the slot; allowed: {"TITLE NAME", its width, the column's}
    NormsKey,             // given: the key asked for, which is no key
    NormsKeyOfTitle,      // given: the key made from the title, which is no key; scaleTitle: the title
    ReliabilityKey,       // given: the key; allowed: the slots' keys; scaleTitle: the scale
    ReliabilityRange,     // key: the slot's key; given: the reliability as text
    LowRanksKey,          // given: the key; allowed: the slots' keys
    GroupColumnMissing,   // given: the group column asked for
    GroupColumnControl,   // given: the group column, whose name holds control characters
    GroupColumnIsScore,   // given: the group column; allowed: the slots' keys
    GroupColumnOneGroup,  // given: the group column; key: the one group's label
};

struct ArgumentRecord {
    ArgumentFault fault = ArgumentFault::UnknownScale;
    std::string given;                 // the text given (or found), as it was
    std::vector<std::string> allowed;  // what would do, in the order to list it
    std::string key;                   // the column key concerned, for the column faults
    std::string scaleTitle;            // the scale concerned, where the fault depends on it
    std::string grouping;              // what its groups are ("gender"), for the group faults
};

// One line of plain English, naming no option or argument: the fallback of
// code that catches a refusal without wording it.
std::string NeutralText(const ArgumentRecord& error);

// The record as an exception, for the rules that run deep in a batch's
// reading (the column mapping); each front end catches it and words it.
class ArgumentRefused : public BatchInputError {
public:
    explicit ArgumentRefused(ArgumentRecord record)
        : BatchInputError(NeutralText(record)), m_record(std::move(record)) {}

    const ArgumentRecord& record() const { return m_record; }

private:
    ArgumentRecord m_record;
};

// An argument resolved to its value, or the record of what is wrong with it.
template <typename Value>
using Resolved = std::variant<Value, ArgumentRecord>;

// "a, b and c" (or with lastJoin " or ").
std::string JoinList(const std::vector<std::string>& items, std::string_view lastJoin = " and ");

}  // namespace varnel
