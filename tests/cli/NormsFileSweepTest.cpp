// Every member of a norms file set in turn to an empty, zero, wrong-typed or
// extreme value (or left out): the file is refused with one line naming it
// and the place, exit 2, or table, report and batch give a sound result with
// it. Never a crash, never exit 3.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTestSupport.hpp"

namespace varnel {
namespace {

using Json = nlohmann::ordered_json;
using testing::RunTool;
using testing::ScratchFolder;

// Every member of the format. Each person's composite is the sum of their
// two subscales, so each group's composite scores add up to theirs.
const char* const FullFile = R"({
  "format": "varnel-norms 1", "key": "mood", "title": "MOOD", "selectorItem": "MOOD scale",
  "sampleName": "MOOD community",
  "subscales": [
    {"name": "Worry", "key": "worry", "lowest": 0, "highest": 3, "caption": "Worry:",
     "rangeMessage": "Worry is 0 to 3  ", "lowRanksOfConcern": false},
    {"name": "Calm", "key": "calm", "lowest": 1, "highest": 3, "lowRanksOfConcern": true}
  ],
  "composite": {"name": "Total", "key": "total", "lowest": 1, "highest": 6, "lowRanksOfConcern": false},
  "grouping": {"name": "sex", "default": "female", "missingMessage": "Give the sex",
               "unknownMessage": "No sex {code}"},
  "groups": [
    {"label": "female", "codes": ["f", "w"], "sampleName": "women", "sampleSize": 10,
     "counts": {"worry": [4, 3, 2, 1], "calm": [5, 3, 2], "total": [2, 3, 2, 2, 1, 0]},
     "summary": ["", " women only"]},
    {"label": "male", "codes": ["m"], "sampleSize": 6,
     "counts": {"worry": [1, 2, 3, 0], "calm": [2, 2, 2], "total": [0, 2, 1, 2, 1, 0]}}
  ],
  "statistics": {"worry": {"mean": 1.2, "median": 1, "sd": 0.9, "reliability": 0.8, "lowestObserved": 0,
                           "highestObserved": 3},
                 "total": {"mean": 3.1}},
  "publishedSampleSize": 16,
  "summary": [" Summary statistics", " MOOD Worry"],
  "reportNote": ["A note."],
  "citation": ["Somebody (2020)."]
})";

// The text of a value JSON cannot hold as a double, put in by replacing this marker.
constexpr const char* TooLarge = "@@too large@@";

std::vector<Json> Replacements() {
    return {nullptr,
            true,
            false,
            0,
            -1,
            0.5,
            -0.0,
            1e308,
            -1e308,
            TooLarge,
            std::numeric_limits<std::int64_t>::max(),
            std::numeric_limits<std::int64_t>::min(),
            std::numeric_limits<std::uint64_t>::max(),
            "",
            " ",
            std::string(300, 'x'),
            "\xc2\x85",
            "{code}",
            Json::array(),
            Json::array({Json::array()}),
            Json::array({0}),
            Json::object(),
            Json::object({{"a", 1}})};
}

// Every place in the document, the document itself first.
void Places(const Json& value, const Json::json_pointer& at, std::vector<Json::json_pointer>& places) {
    places.push_back(at);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) Places(member, at / key, places);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) Places(value[i], at / i, places);
    }
}

std::string Text(const Json& file) {
    std::string text = file.dump();
    const std::string marker = Json(TooLarge).dump();
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), "1e400");
    return text;
}

bool HasNonNumber(const std::string& out) {
    return out.find("nan") != std::string::npos || out.find("inf") != std::string::npos;
}

// The options naming each of the file's groups, as its export writes them.
std::vector<std::vector<std::string>> GroupOptions(const std::string& exported) {
    const Json file = Json::parse(exported);
    if (!file.contains("grouping")) return {{}};
    std::vector<std::vector<std::string>> options;
    for (const Json& group : file["groups"])
        options.push_back({"--group", group["label"].get<std::string>()});
    return options;
}

struct Outcome {
    bool read = false;
    std::string fault;  // what is wrong with the runs on the file, or ""
};

Outcome Runs(const std::string& file, const std::string& study) {
    const auto exported = RunTool({"norms", "export", "--norms", file});
    if (exported.code == 2 && exported.out.empty()) {
        // Refused: one line naming the file and the place, alike in every command.
        const std::string start = "varnel-score: " + file + ": ";
        const std::string& err = exported.err;
        const bool named = err.rfind(start + "/", 0) == 0 || err.rfind(start + "line ", 0) == 0;
        if (!named || err.find('\n') != err.size() - 1) return {false, "refused with: " + err};
        for (const std::vector<std::string>& command : {std::vector<std::string>{"table", "--norms", file},
                                                        {"report", "--norms", file, "--scores", "1,2"},
                                                        {"batch", study, "--norms", file}}) {
            const auto run = RunTool(command);
            if (run.code != 2 || run.err != err || !run.out.empty())
                return {false, command[0] + ": " + run.err};
        }
        return {false, ""};
    }
    if (exported.code != 0)
        return {true, "export exit " + std::to_string(exported.code) + ": " + exported.err};
    // What is read is written as a file that reads back the same.
    const std::string copy = file + ".copy.json";
    std::ofstream(copy, std::ios::trunc) << exported.out;
    const auto again = RunTool({"norms", "export", "--norms", copy});
    if (again.code != 0 || again.out != exported.out)
        return {true, "exported again: " + again.err + again.out};
    for (const std::vector<std::string>& group : GroupOptions(exported.out)) {
        std::vector<std::string> table = {"table", "--norms", file};
        table.insert(table.end(), group.begin(), group.end());
        const auto printed = RunTool(table);
        if (printed.code != 0 || printed.out.empty() || HasNonNumber(printed.out))
            return {true, "table exit " + std::to_string(printed.code) + ": " + printed.err + printed.out};
        for (const char* scores : {"1,2", "0,3", ",1", "3,"}) {
            std::vector<std::string> report = {"report", "--norms", file, "--scores", scores};
            report.insert(report.end(), group.begin(), group.end());
            const auto reported = RunTool(report);
            const bool sound =
                (reported.code == 0 && !reported.out.empty() && !HasNonNumber(reported.out)) ||
                (reported.code == 2 && !reported.err.empty());  // a score out of this file's range
            if (!sound)
                return {true,
                        "report exit " + std::to_string(reported.code) + ": " + reported.err + reported.out};
            report.insert(report.end(), {"--format", "json"});
            if (RunTool(report).code == 3) return {true, "report --format json: exit 3"};
        }
    }
    const auto batch = RunTool({"batch", study, "--norms", file, "-q"});
    const bool scored = (batch.code == 0 || batch.code == 1) && batch.out.find('\n') != std::string::npos;
    // A key or grouping name changed leaves the study without its columns: a refusal naming them.
    if (!scored && !(batch.code == 2 && batch.out.empty() && !batch.err.empty()))
        return {true, "batch exit " + std::to_string(batch.code) + ": " + batch.err + batch.out};
    return {true, ""};
}

TEST(NormsFileSweep, EveryMemberAtEveryOddValueIsRefusedOrScoresSoundly) {
    const ScratchFolder folder;
    const std::string study = folder.file("study.csv");
    std::ofstream(study) << "worry,calm,sex\n1,2,f\n3,3,m\n0,1,female\n,2,\n";
    const std::string file = folder.file("mood.json");

    Json full = Json::parse(FullFile);
    Json generated = full;  // its summary lines built from the statistics
    generated.erase("summary");
    int refused = 0;
    int read = 0;
    for (const Json& base : {full, generated}) {
        std::ofstream(file) << Text(base);
        const Outcome whole = Runs(file, study);
        ASSERT_TRUE(whole.read);
        ASSERT_EQ(whole.fault, "");
        std::vector<Json::json_pointer> places;
        Places(base, Json::json_pointer(), places);
        for (const Json::json_pointer& place : places) {
            std::vector<Json> variants;
            if (!place.empty()) {
                Json removed = base;
                removed.at(place.parent_pointer()).is_object()
                    ? static_cast<void>(removed.at(place.parent_pointer()).erase(place.back()))
                    : removed.at(place.parent_pointer()).erase(std::stoul(place.back()));
                variants.push_back(removed);
            }
            for (const Json& value : Replacements()) {
                Json changed = base;
                changed[place] = value;
                variants.push_back(changed);
            }
            for (const Json& variant : variants) {
                std::ofstream(file, std::ios::trunc) << Text(variant);
                const Outcome outcome = Runs(file, study);
                EXPECT_EQ(outcome.fault, "") << place.to_string() << " in " << Text(variant);
                ++(outcome.read ? read : refused);
            }
        }
    }
    // Most odd values are refused; some (a count moved, a text emptied) are read.
    EXPECT_GT(refused, 1000) << read;
    EXPECT_GT(read, 100) << refused;
}

}  // namespace
}  // namespace varnel
