/*
 * Builds the JSON text for a scored case, a rejected case and a conversion table, each as one
 * compact line ending in a line feed. The three public functions start from Settings, which writes
 * the shared leading keys, and then append their own. The JSON type keeps keys in the order they
 * are assigned, so moving a statement changes the output.
 */
#include "cli/commands/JsonOutput.hpp"

#include <nlohmann/json.hpp>

#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentNames.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

using Json = nlohmann::ordered_json;

std::string_view MethodKey(IntervalMethod method) {
    for (const auto& [key, value] : MethodKeys()) {
        if (value == method) {
            return key;
        }
    }
    return {};
}

Json Settings(const CaseSettings& settings) {
    Json object;
    const ScaleDescription& scale = *settings.scale;
    object["scale"] = scale.key;
    if (scale.groupSelectsNorms()) {
        // The key is written even when no group was chosen, with null as its value.
        object[scale.groupingName] = settings.group ? Json(scale.groups.at(*settings.group).label) : Json();
    }
    object["method"] = MethodKey(settings.method);
    object["level"] = settings.level;
    return object;
}

// A chosen group wins, then the scale's default, then index 0. With no choice and a default of 2,
// the size is that of group 2, although Settings writes null for the group.
std::int32_t SampleSize(const ScaleDescription& scale, std::optional<std::size_t> group) {
    return scale.norms(group.value_or(scale.defaultGroup.value_or(0))).sampleSize;
}

// The PR is already in percent while the limits are proportions, so a limit of 0.25 is written as
// 25.
void AddNumbers(Json& object, const SubscaleResult& result) {
    object["raw"] = result.rawScore;
    object["count_at"] = static_cast<long long>(result.countAt);
    object["count_below"] = static_cast<long long>(result.countBelow);
    object["pr"] = result.prPercent;
    object["lower"] = result.lowerProportion * 100;
    object["upper"] = result.upperProportion * 100;
}

Json Subscale(const ScaleDescription& choice, std::size_t slot) {
    Json object;
    object["subscale"] = choice.subscales[slot].columnKey;
    object["name"] = choice.subscales[slot].name;
    return object;
}

}  // namespace

std::string CaseJson(const CaseSettings& settings, const CaseResults& results) {
    Json object = Settings(settings);
    object["sample_size"] = SampleSize(*settings.scale, settings.group);
    const ScaleDescription& choice = *settings.scale;
    Json subscales = Json::array();
    for (std::size_t k = 0; k < SlotCount; ++k) {
        if (!choice.subscales[k].present) {
            continue;
        }
        Json subscale = Subscale(choice, k);
        if (results[k].entered) {
            AddNumbers(subscale, results[k]);
        } else {
            // These must stay the six keys AddNumbers writes, so that a blank field has the same
            // shape as a scored one.
            for (const char* name : {"raw", "count_at", "count_below", "pr", "lower", "upper"}) {
                subscale[name] = nullptr;
            }
        }
        subscales.push_back(std::move(subscale));
    }
    object["subscales"] = std::move(subscales);
    return object.dump() + '\n';
}

std::string RejectedCaseJson(const CaseSettings& settings, const std::string& message) {
    Json object = Settings(settings);
    object["error"] = MessageLines(message);
    // The replace handler puts U+FFFD for bytes that are not UTF-8, where a plain dump() would
    // throw.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::string TableJson(const TableRequest& request, const std::vector<TableRow>& rows) {
    // The braces fill a CaseSettings by position, so this depends on the order of its fields.
    Json object =
        Settings({request.scale, request.group, request.method, static_cast<int>(request.intervalLevel)});
    object["sample_size"] = SampleSize(*request.scale, request.group);
    const ScaleDescription& choice = *request.scale;
    Json subscales = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A new subscale starts where the slot differs from the previous row's, so the rows of a
        // slot must be adjacent: slots 0, 0, 1 give two subscales with two rows and one.
        if (i == 0 || rows[i].slot != rows[i - 1].slot) {
            subscales.push_back(Subscale(choice, SlotIndex(rows[i].slot)));
            subscales.back()["rows"] = Json::array();
        }
        Json row;
        AddNumbers(row, rows[i].result);
        subscales.back()["rows"].push_back(std::move(row));
    }
    object["subscales"] = std::move(subscales);
    return object.dump() + '\n';
}

}  // namespace varnel
