/*
 * Maps the words a user may give for scales, genders and interval methods to their enum values,
 * and supplies names for messages. The maps are built on first use and shared by later calls.
 */
#include "cli/text/OptionNames.hpp"

#include <algorithm>

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

const std::map<std::string, ScaleKind>& ScaleKeys() {
    static const std::map<std::string, ScaleKind> Keys = [] {
        std::map<std::string, ScaleKind> map;
        // With a repeated key, emplace keeps the first scale.
        for (const ScaleDescription& scale : ScaleCatalogue()) map.emplace(scale.key, scale.kind);
        return map;
    }();
    return Keys;
}

// Joins a, b and c with lastJoin " or " as "a, b or c"; a single key gets no join.
std::string ScaleKeyList(std::string_view lastJoin) {
    const auto& scales = ScaleCatalogue();
    std::string list;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        if (i > 0) list += i + 1 == scales.size() ? lastJoin : std::string_view(", ");
        list += scales[i].key;
    }
    return list;
}

const std::map<std::string, PatientGender>& GenderKeys() {
    static const std::map<std::string, PatientGender> Keys = {
        {"female", PatientGender::Female},
        {"f", PatientGender::Female},
        {"male", PatientGender::Male},
        {"m", PatientGender::Male},
    };
    return Keys;
}

const std::map<std::string, IntervalMethod>& MethodKeys() {
    static const std::map<std::string, IntervalMethod> Keys = {
        {"bayesian", IntervalMethod::Bayesian},
        {"classical", IntervalMethod::Classical},
        {"midp", IntervalMethod::MidP},
    };
    return Keys;
}

// The map's keys are lower case, so the text is trimmed and lowered before the lookup.
std::optional<PatientGender> ParseGender(std::string_view text) {
    const auto& keys = GenderKeys();
    const auto found = keys.find(ToLowerAscii(TrimBlanks(text)));
    if (found == keys.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string_view MethodTitle(IntervalMethod method) {
    switch (method) {
        case IntervalMethod::Classical:
            return "classical";
        case IntervalMethod::MidP:
            return "mid-p";
        case IntervalMethod::Bayesian:
            break;
    }
    // Standing after the switch, this also answers for a value outside the enumeration.
    return "Bayesian";
}

// Leaves bytes outside A to Z alone, so UTF-8 text stays intact whatever the locale.
std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// The result views the caller's text, which must outlive it. Line breaks are not trimmed.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace varnel
