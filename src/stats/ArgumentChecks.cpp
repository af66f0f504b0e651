// Argument checks that raise ArgumentError.
#include "stats/ArgumentChecks.hpp"
#include "stats/NumericHelpers.hpp"

namespace varnel {
namespace {

// The program's string table defines no text for the library's message ids.
std::string MessageText(int /*messageId*/) {
    return {};
}

enum class BoundRelation { None, AtLeastValue, AboveValue, AtMostValue, BelowValue };

// Which relation between the bound B and the value raises, per message id.
BoundRelation RelationFor(int messageId) noexcept {
    switch (messageId) {
        case 1301:
        case 1305:
        case 1309:
            return BoundRelation::AtLeastValue;  // B >= value
        case 1302:
        case 1306:
        case 1310:
            return BoundRelation::AboveValue;  // B > value
        case 1303:
        case 1307:
        case 1311:
            return BoundRelation::AtMostValue;  // B <= value
        case 1315:
            return BoundRelation::BelowValue;  // B < value
        default:
            return BoundRelation::None;
    }
}

bool RelationHolds(BoundRelation relation, Real value, Real bound) noexcept {
    switch (relation) {
        case BoundRelation::AtLeastValue:
            return bound >= value;
        case BoundRelation::AboveValue:
            return bound > value;
        case BoundRelation::AtMostValue:
            return bound <= value;
        case BoundRelation::BelowValue:
            return bound < value;
        case BoundRelation::None:
            break;
    }
    return false;
}

// Kept out of line so that the passing path stays free of string work.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseArgumentError(std::string message) {
    throw ArgumentError(message);
}

}  // namespace

bool CheckCondition(bool failed, int messageId) {
    if (failed) {
        RaiseArgumentError(MessageText(messageId));
    }
    return true;
}

bool CheckBound(int messageId, Real value, Real bound) {
    if (RelationHolds(RelationFor(messageId), value, bound)) {
        RaiseArgumentError(MessageText(messageId) + FormatNumber(bound));
    }
    return true;
}

}  // namespace varnel
