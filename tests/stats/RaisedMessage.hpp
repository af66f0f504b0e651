// Runs an action and returns the message of the ArgumentError it raises.
#pragma once

#include <string>

#include "stats/ArgumentChecks.hpp"

namespace varnel {

inline std::string RaisedMessage(const auto& action) {
    try {
        action();
    } catch (const ArgumentError& e) {
        return e.what();
    }
    return "(no ArgumentError)";
}

}  // namespace varnel
