// The fixed summary-statistics lines of each scale's normative sample. They
// are printed as published, never computed from the frequency tables.
#include "scoring/SummaryStatistics.hpp"

namespace varnel {
namespace {

// The Depression figures describe the slot 2 table and the Anxiety figures the slot 1 table.
constexpr std::string_view DassFullSummary[] = {
    " Summary statistics for DASS normative sample (N= 1771) :",
    " DASS Depression                   3.56             2           5.39       0-40          0.95",
    " DASS Anxiety                      5.55             3           7.48       0-42          0.90",
    " DASS Stress                       9.27             8           8.04       0-42          0.93",
    "",
    " DASS GPD                         18.38            13          18.82       0-121         0.97",
};
constexpr std::string_view Dass21Summary[] = {
    " Summary statistics for DASS-21 normative sample (N= 2928) :",
    " DASS-21 Depression                3.18             2           4.16       0-21          0.90",
    " DASS-21 Anxiety                   2.25             1           3.34       0-21          0.84",
    " DASS-21 Stress                    5.16             4           4.44       0-21          0.89",
    "",
    " DASS-21 GPD                      10.59             7          10.61       0-63          0.94",
};
constexpr std::string_view HadsSummary[] = {
    " Summary statistics for HADS normative sample (N= 3822; F=2205, M=1617) :",
    " HADS Depression                   3.71            3            3.17      0-20           0.78",
    " HADS Anxiety                      6.42            6            4.00      0-21           0.84",
    "",
    " HADS GPD                         10.13            9            6.39      0-41           0.87",
};
constexpr std::string_view PanasSummary[] = {
    " Summary statistics for PANAS normative sample (N= 2527) :",
    " PANAS Positive Affectivity        31.72          32            7.38      10-50         0.88",
    " PANAS Negative Affectivity        17.04          15            6.68      10-49         0.88",
};
// As for the DASS, Depression and Anxiety describe each other's table; the
// heading's 785 is as published (the tables hold 758).
constexpr std::string_view SadSummary[] = {
    " Summary statistics for sAD normative sample (N= 785) :",
    " sAD Depression                   1.94             1            2.62       0-16          0.85",
    " sAD Anxiety                      1.38             0            2.79       0-18          0.77",
    "",
    " sAD GPD                          3.32             1            5.00       0-33          0.88",
};
// The HADS gender lines keep their trailing blanks.
constexpr std::string_view HadsMaleSummary[] = {
    "",
    " HADS Depression (MALES ONLY)      3.58            3            2.98      0-20         ",
    " HADS Anxiety (MALES ONLY)         5.67            5            3.60      0-21           ",
    "",
    " HADS GPD (MALES ONLY)             9.26            8            5.82      0-41           ",
};
constexpr std::string_view HadsFemaleSummary[] = {
    "",
    " HADS Depression (FEMALES ONLY)    3.81            3            3.30      0-18           ",
    " HADS Anxiety (FEMALES ONLY)       6.96            7            4.19      0-21           ",
    "",
    " HADS GPD (FEMALES ONLY)          10.76           10            6.70      0-38           ",
};

}  // namespace

std::vector<std::string_view> SummaryStatisticLines(ScaleKind scale, PatientGender gender) {
    const auto lines = [](std::span<const std::string_view> block) {
        return std::vector<std::string_view>(block.begin(), block.end());
    };
    switch (scale) {
        case ScaleKind::DassFull:
            return lines(DassFullSummary);
        case ScaleKind::Dass21:
            return lines(Dass21Summary);
        case ScaleKind::Hads: {
            std::vector<std::string_view> hads = lines(HadsSummary);
            const auto& byGender = gender == PatientGender::Male ? HadsMaleSummary : HadsFemaleSummary;
            hads.insert(hads.end(), std::begin(byGender), std::end(byGender));
            return hads;
        }
        case ScaleKind::Panas:
            return lines(PanasSummary);
        case ScaleKind::Sad:
            return lines(SadSummary);
    }
    return {};
}

}  // namespace varnel
