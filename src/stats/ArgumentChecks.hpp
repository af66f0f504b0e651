// Argument checks of the statistical library, raised as ArgumentError.
#pragma once

#include <stdexcept>
#include <string>

#include "stats/Real.hpp"

namespace varnel {

class ArgumentError : public std::runtime_error {
public:
    explicit ArgumentError(const std::string& message) : std::runtime_error(message) {}
};

// Raises ArgumentError with the text of messageId when failed is true.
bool CheckCondition(bool failed, int messageId);
// Raises ArgumentError with the text of messageId followed by the formatted
// bound when the bound relation listed for messageId holds; ids without a
// bound relation never raise.
bool CheckBound(int messageId, Real value, Real bound);

}  // namespace varnel
