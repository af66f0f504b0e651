/*
 * Ties the words of the command line to scale, gender and method values, and turns a method back
 * into heading text. The lookup tables are built on first use and then handed out by const
 * reference, so callers share one copy. Scale names are read from the catalogue, while the gender
 * and method words are listed here in lower case.
 */
#include "study/ArgumentNames.hpp"

#include "norms/ScaleCatalogue.hpp"
#include "study/AsciiText.hpp"

namespace varnel {

const std::map<std::string, ScaleKind>& ScaleKeys() {
    static const std::map<std::string, ScaleKind> Keys = [] {
        std::map<std::string, ScaleKind> map;
        // Dereferences builtIn unchecked, so each catalogue entry must have one; for a repeated
        // key emplace keeps the first entry.
        for (const SharedScale& scale : ScaleCatalogue()) map.emplace(scale->key, *scale->builtIn);
        return map;
    }();
    return Keys;
}

std::string ScaleKeyList(std::string_view lastJoin) {
    const auto& scales = ScaleCatalogue();
    std::string list;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        // With three scales, index 1 gets ", " and index 2 gets lastJoin.
        if (i > 0) list += i + 1 == scales.size() ? lastJoin : std::string_view(", ");
        list += scales[i]->key;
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

std::optional<PatientGender> ParseGender(std::string_view text) {
    const auto& keys = GenderKeys();
    // The keys are lower case without blanks, so " F " must become "f" before the exact lookup.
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
    return "Bayesian";
}

}  // namespace varnel
