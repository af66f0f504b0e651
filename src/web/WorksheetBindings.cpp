// The worksheet's rules, scoring and report, offered to the page's script:
// the browser edition shows what the core returns, as the desktop windows do.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "norms/InputRules.hpp"
#include "norms/NormsFile.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ProfileChart.hpp"
#include "scoring/WorksheetTexts.hpp"

using emscripten::val;

namespace varnel {

namespace {

constexpr std::size_t FieldCount = 3;

val StringArray(const std::vector<std::string>& items) {
    val array = val::array();
    for (const std::string& item : items) array.call<void>("push", item);
    return array;
}

val CaptionArray(const std::array<std::string, FieldCount>& captions) {
    return StringArray({captions.begin(), captions.end()});
}

std::array<std::string, FieldCount> FieldTexts(const val& items) {
    std::array<std::string, FieldCount> texts;
    for (std::size_t i = 0; i < FieldCount; ++i) texts[i] = items[i].as<std::string>();
    return texts;
}

// Character codes pass as numbers: a key is one byte to the core's filter.
val FilterKey(int code) {
    const KeyFilterResult result = FilterNumericKey(static_cast<char>(code));
    val out = val::object();
    out.set("character", static_cast<int>(static_cast<unsigned char>(result.character)));
    out.set("beep", result.beep);
    out.set("warning", result.warning);
    return out;
}

val LimitLength(const std::string& text) {
    const LengthLimitResult result = LimitInputLength(text);
    val out = val::object();
    out.set("text", result.text);
    out.set("beep", result.beep);
    out.set("warning", result.warning);
    return out;
}

// A scale the page offers, and the norms file it came from (empty for a
// built-in one).
struct PageScale {
    SharedScale scale;
    std::string fileName;
};

// The scales the page offers, by the scale selector's item index: the
// built-in ones first, then those of the norms files loaded.
std::vector<PageScale>& PageScales() {
    static std::vector<PageScale> scales = [] {
        std::vector<PageScale> builtIn;
        for (const SharedScale& scale : ScaleCatalogue()) builtIn.push_back({scale, {}});
        return builtIn;
    }();
    return scales;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// How the group selector names a group: its label with a capital, as the
// HADS's "Female" and "Male".
std::string GroupItem(std::string label) {
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

// The scales in the order of the scale selector: its item, the norms file it
// came from, the captions of the fields in use, and, where a group selects
// the norms, the group selector's caption, items and default item.
val Scales() {
    val scales = val::array();
    for (const PageScale& page : PageScales()) {
        const ScaleDescription& scale = *page.scale;
        std::vector<std::string> captions;
        for (int field = 0; field < scale.fieldCount; ++field)
            captions.push_back(scale.subscales[static_cast<std::size_t>(field)].caption);
        std::vector<std::string> groups;
        if (scale.groupSelectsNorms()) {
            for (const NormGroup& group : scale.groups) groups.push_back(GroupItem(group.label));
        }
        val item = val::object();
        item.set("item", scale.selectorItem);
        item.set("fileName", page.fileName);
        item.set("captions", StringArray(captions));
        item.set("genderSelectsNorms", scale.groupSelectsNorms());
        item.set("groupCaption", "Patient's " + scale.groupingName + " is...");
        item.set("groups", StringArray(groups));
        item.set("defaultGroup", scale.defaultGroup ? static_cast<int>(*scale.defaultGroup) : -1);
        scales.call<void>("push", item);
    }
    return scales;
}

// A norms file the page has read: its scale joins the scale selector's items,
// in place of an earlier file's scale with the same key. The page hands over
// the file's bytes (a Uint8Array, which embind copies as it stands), so that
// the core refuses a file that is not UTF-8 as every front end does. The
// answer is the new scale's item index, or the message naming what is wrong
// with the file; then nothing has changed.
val AddNormsFile(const std::string& text, const std::string& fileName) {
    val out = val::object();
    SharedScale scale;
    try {
        scale = std::make_shared<const ScaleDescription>(ReadNormsFile(text, fileName));
    } catch (const NormsFileError& error) {
        val box = val::object();
        box.set("title", std::string(WarningTitle));
        box.set("text", std::string(error.what()));
        out.set("message", box);
        return out;
    }
    std::vector<PageScale>& scales = PageScales();
    // Keys name columns and command-line scales regardless of case.
    const auto sameKey = std::find_if(scales.begin(), scales.end(), [&](const PageScale& page) {
        return !page.scale->builtIn && LowerAscii(page.scale->key) == LowerAscii(scale->key);
    });
    std::size_t index = scales.size();
    if (sameKey == scales.end()) {
        scales.push_back({std::move(scale), fileName});
    } else {
        *sameKey = {std::move(scale), fileName};
        index = static_cast<std::size_t>(sameKey - scales.begin());
    }
    out.set("index", static_cast<int>(index));
    out.set("scales", Scales());
    return out;
}

// How much of a chosen file the page reads: the core refuses anything longer.
double LargestNormsFileBytes() {
    return static_cast<double>(LargestNormsFile);
}

val StartCaptions() {
    return CaptionArray(StartFieldCaptions());
}

WorksheetEntries EntriesOf(const val& page) {
    WorksheetEntries entries;
    entries.scale = PageScales().at(page["scale"].as<std::size_t>()).scale;
    entries.groupSelectorEnabled = page["genderEnabled"].as<bool>();
    const int gender = page["gender"].as<int>();
    if (gender >= 0) entries.group = static_cast<std::size_t>(gender);
    entries.fieldTexts = FieldTexts(page["texts"]);
    entries.fieldCaptions = FieldTexts(page["captions"]);
    return entries;
}

val MessageOf(const UserMessage& message) {
    val box = val::object();
    box.set("title", message.title);
    box.set("text", message.text);
    box.set("focusField", message.focusField);
    val out = val::object();
    out.set("message", box);
    return out;
}

val MarkOf(const ProfileMark& mark) {
    val out = val::object();
    out.set("position", mark.position);
    out.set("beyond", mark.beyond);
    return out;
}

// The core's profile chart as the page draws it: texts, and places on the
// axis in axis units.
val ProfileOf(const ProfileChart& chart) {
    val out = val::object();
    out.set("scaleName", chart.scaleName);
    out.set("caption", chart.caption);
    out.set("nameHeading", std::string(ProfileNameHeading));
    out.set("rawScoreHeading", std::string(ProfileRawScoreHeading));
    out.set("prHeading", std::string(ProfilePrHeading));
    out.set("intervalHeading", chart.intervalHeading);
    out.set("notEntered", std::string(ProfileNotEntered));
    out.set("axisMin", chart.axisMin);
    out.set("axisMax", chart.axisMax);
    val ticks = val::array();
    for (const ProfileTick& tick : chart.ticks) {
        val item = val::object();
        item.set("label", tick.label);
        item.set("position", tick.position);
        ticks.call<void>("push", item);
    }
    out.set("ticks", ticks);
    val rows = val::array();
    for (const ProfileRow& row : chart.rows) {
        val item = val::object();
        item.set("name", row.name);
        item.set("entered", row.entered);
        item.set("rawScore", row.rawScore);
        item.set("pr", row.pr);
        item.set("lower", row.lower);
        item.set("upper", row.upper);
        item.set("prMark", MarkOf(row.prMark));
        item.set("lowerMark", MarkOf(row.lowerMark));
        item.set("upperMark", MarkOf(row.upperMark));
        rows.call<void>("push", item);
    }
    out.set("rows", rows);
    return out;
}

// The Compute command below the page: the report's lines to append and the
// case's profile, or the one message to show.
val ComputeForPage(const val& page) {
    ComputeOptions options;
    options.method = static_cast<IntervalMethod>(page["method"].as<int>());
    options.intervalLevel = IntervalLevelFromIndex(page["levelIndex"].as<int>());
    options.listSummary = page["listSummary"].as<bool>();
    options.notesCaption = page["notesCaption"].as<std::string>();
    const val notes = page["notesLines"];
    const auto noteCount = notes["length"].as<unsigned>();
    for (unsigned i = 0; i < noteCount; ++i) options.notesLines.push_back(notes[i].as<std::string>());
    options.resultsTextEmpty = page["resultsEmpty"].as<bool>();
    options.decimalSeparator = static_cast<char>(page["decimalSeparator"].as<int>());
    const auto computed = Compute(EntriesOf(page), options);
    if (const auto* message = std::get_if<UserMessage>(&computed)) return MessageOf(*message);
    const ComputedCase& result = std::get<ComputedCase>(computed);
    val out = val::object();
    out.set("lines", StringArray(result.reportLines));
    out.set("profile", ProfileOf(MakeProfileChart(result.scored, options.decimalSeparator)));
    return out;
}

std::string Title() {
    return std::string(ProgramTitle);
}

std::string Description(const std::string& builtDate, const std::string& builtTime) {
    return WorksheetDescription(builtDate, builtTime);
}

// When this page was built, as "yyyy-mm-ddThh:mm:ss" (local time, no zone).
std::string BuildStamp() {
    constexpr std::string_view Months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;  // "Mar  5 2024"
    const auto month = Months.find(std::string_view(date, 3)) / 3 + 1;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.4s-%02zu-%02d%s", date + 7, month, std::atoi(date + 4),
                  "T" __TIME__);
    return stamp;
}

}  // namespace

}  // namespace varnel

EMSCRIPTEN_BINDINGS(varnel) {
    emscripten::function("filterKey", &varnel::FilterKey);
    emscripten::function("limitLength", &varnel::LimitLength);
    emscripten::function("scales", &varnel::Scales);
    emscripten::function("addNormsFile", &varnel::AddNormsFile);
    emscripten::function("largestNormsFile", &varnel::LargestNormsFileBytes);
    emscripten::function("startCaptions", &varnel::StartCaptions);
    emscripten::function("compute", &varnel::ComputeForPage);
    emscripten::function("programTitle", &varnel::Title);
    emscripten::function("description", &varnel::Description);
    emscripten::function("buildStamp", &varnel::BuildStamp);
}
