// Runs an action and returns the message of the EArgumentError it raises.
#pragma once

#include <string>

#include "stats/distrib.hpp"

namespace varnel {

inline std::string RaisedMessage(const auto& action)
{
    try {
        action();
    } catch (const EArgumentError& e) {
        return e.what();
    }
    return "(no EArgumentError)";
}

}  // namespace varnel
