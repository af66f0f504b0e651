// Writing a scale as a norms file. Every text is written as it stands, even
// where the reader would generate the same, so that a written scale reads
// back exactly and a user sees every text they may change.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "norms/CountedNorms.hpp"
#include "norms/NormsFile.hpp"

namespace varnel {
namespace {

using Json = nlohmann::ordered_json;

// Starting from an explicit array makes an empty vector come out as []; a default-constructed Json
// would be null.
Json Lines(const std::vector<std::string>& lines) {
    Json list = Json::array();
    for (const std::string& line : lines) list.push_back(line);
    return list;
}

Json Subscale(const SubscaleDescription& slot) {
    Json object;
    object["name"] = slot.name;
    object["key"] = slot.columnKey;
    object["lowest"] = slot.lowestScore;
    object["highest"] = slot.highestScore;
    object["caption"] = slot.caption;
    object["rangeMessage"] = slot.rangeMessage;
    // Written only when set, so in a file written here a slot without this key has the flag off.
    if (slot.lowRanksOfConcern) object["lowRanksOfConcern"] = true;
    return object;
}

Json Composite(const SubscaleDescription& slot) {
    Json object;
    object["name"] = slot.name;
    object["key"] = slot.columnKey;
    object["lowest"] = slot.lowestScore;
    object["highest"] = slot.highestScore;
    if (slot.lowRanksOfConcern) object["lowRanksOfConcern"] = true;
    return object;
}

// Lists each present slot's frequencies under its column key. Position i of a list belongs to raw
// score lowest + i: a slot from 7 to 10 gives four numbers, the first for score 7. Column keys
// must differ between the present slots, as a second use of a key replaces the first list.
Json Counts(const ScaleDescription& scale, const ScaleNorms& norms) {
    Json counts = Json::object();
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& described = scale.slot(slot);
        if (!described.present) continue;
        Json list = Json::array();
        // The range comes from the description, not from the norms' own tables. countAt answers 0
        // for a score beyond its table, so the list has highest - lowest + 1 entries even where
        // the table is shorter.
        for (std::int32_t score = described.lowestScore; score <= described.highestScore; ++score) {
            // Frequencies are held as doubles; rounding to an integer makes JSON print 12 rather
            // than 12.0. A fractional count would lose its fraction here.
            list.push_back(std::llround(norms.countAt(slot, score)));
        }
        counts[described.columnKey] = std::move(list);
    }
    return counts;
}

Json Group(const ScaleDescription& scale, const NormGroup& group) {
    Json object;
    // Label, codes and sample name go in under the same test that makes Scale write the "grouping"
    // object, so a file has both or neither.
    if (scale.groupSelectsNorms()) {
        object["label"] = group.label;
        object["codes"] = Lines(group.codes);
        object["sampleName"] = group.sampleName;
    }
    object["sampleSize"] = group.norms.sampleSize;
    object["counts"] = Counts(scale, group.norms);
    if (!group.summaryLines.empty()) object["summary"] = Lines(group.summaryLines);
    return object;
}

Json Grouping(const ScaleDescription& scale) {
    Json object;
    object["name"] = scale.groupingName;
    // The default is stored as an index but written as that group's label. An index past the last
    // group makes at() throw.
    if (scale.defaultGroup) object["default"] = scale.groups.at(*scale.defaultGroup).label;
    object["missingMessage"] = scale.groupMissingMessage;
    object["unknownMessage"] = scale.unknownGroupMessage;
    return object;
}

Json Scale(const ScaleDescription& scale) {
    // ordered_json keeps keys in the order they are first assigned, so the order of these
    // statements is the order of the file.
    Json root;
    root["format"] = std::string(NormsFileFormat);
    root["key"] = scale.key;
    root["title"] = scale.title;
    root["selectorItem"] = scale.selectorItem;
    root["sampleName"] = scale.sampleName;
    Json subscales = Json::array();
    // The fields are taken by count, while Counts goes by each slot's present flag. The two must
    // agree: a slot marked present beyond fieldCount would get counts without a subscale entry.
    // The composite sits last in the same array and is written under its own key.
    for (int k = 0; k < scale.fieldCount; ++k)
        subscales.push_back(Subscale(scale.subscales.at(static_cast<std::size_t>(k))));
    root["subscales"] = std::move(subscales);
    if (scale.composite().present) root["composite"] = Composite(scale.composite());
    if (scale.groupSelectsNorms()) root["grouping"] = Grouping(scale);
    Json groups = Json::array();
    for (const NormGroup& group : scale.groups) groups.push_back(Group(scale, group));
    root["groups"] = std::move(groups);
    if (scale.publishedSampleSize > 0) root["publishedSampleSize"] = scale.publishedSampleSize;
    // Written even when empty, as [], whereas an empty report note or citation leaves its key out.
    root["summary"] = Lines(scale.summaryLines);
    if (!scale.reportNote.empty()) root["reportNote"] = Lines(scale.reportNote);
    if (!scale.citation.empty()) root["citation"] = Lines(scale.citation);
    return root;
}

// A counted file's slots: only what a user would give, the reader making the rest.
Json CountedSubscales(const ScaleDescription& shape) {
    Json list = Json::array();
    for (int k = 0; k < shape.fieldCount; ++k) {
        const SubscaleDescription& slot = shape.subscales.at(static_cast<std::size_t>(k));
        Json object;
        object["name"] = slot.name;
        object["key"] = slot.columnKey;
        object["lowest"] = slot.lowestScore;
        object["highest"] = slot.highestScore;
        if (slot.lowRanksOfConcern) object["lowRanksOfConcern"] = true;
        list.push_back(std::move(object));
    }
    return list;
}

Json CountedGroups(const CountedNorms& norms) {
    // The same test decides in Counted whether a "grouping" object is written, so labels appear
    // only together with the grouping they belong to.
    const bool grouped = norms.groups.size() > 1;
    Json list = Json::array();
    for (const CountedGroup& group : norms.groups) {
        Json object;
        if (grouped) {
            object["label"] = group.label;
            if (!group.codes.empty()) object["codes"] = Lines(group.codes);
        }
        object["sampleSize"] = group.sampleSize;
        Json counts = Json::object();
        for (const SubscaleSlot slot : AllSlots) {
            if (!norms.shape.slot(slot).present) continue;
            // The slot's counts go in as they are held, without the rounding and the lookup by
            // score that Counts does.
            counts[norms.shape.slot(slot).columnKey] = group.counts.at(SlotIndex(slot));
        }
        object["counts"] = std::move(counts);
        if (!group.summaryLines.empty()) object["summary"] = Lines(group.summaryLines);
        list.push_back(std::move(object));
    }
    return list;
}

Json CountedStatistics(const CountedNorms& norms) {
    Json object = Json::object();
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& described = norms.shape.slot(slot);
        if (!described.present) continue;
        const SlotStatistics& stats = norms.statistics.at(SlotIndex(slot));
        // An explicit object keeps a present slot without any statistic as {} instead of null.
        Json slotObject = Json::object();
        // These tests ask whether a value is held, not whether it differs from zero, so a mean of
        // 0 is still written.
        if (stats.mean) slotObject["mean"] = *stats.mean;
        if (stats.median) slotObject["median"] = *stats.median;
        if (stats.sd) slotObject["sd"] = *stats.sd;
        if (stats.lowestObserved) slotObject["lowestObserved"] = *stats.lowestObserved;
        if (stats.highestObserved) slotObject["highestObserved"] = *stats.highestObserved;
        if (stats.reliability) slotObject["reliability"] = *stats.reliability;
        object[described.columnKey] = std::move(slotObject);
    }
    return object;
}

Json Counted(const CountedNorms& norms) {
    const ScaleDescription& shape = norms.shape;
    Json root;
    root["format"] = std::string(NormsFileFormat);
    root["key"] = shape.key;
    root["title"] = shape.title;
    root["subscales"] = CountedSubscales(shape);
    // Unlike Composite, this gives no lowest or highest score; the composite's range does not
    // appear in a counted file.
    if (shape.composite().present) {
        Json composite;
        composite["name"] = shape.composite().name;
        composite["key"] = shape.composite().columnKey;
        if (shape.composite().lowRanksOfConcern) composite["lowRanksOfConcern"] = true;
        root["composite"] = std::move(composite);
    }
    // The doubled braces matter: a list of pairs that each start with a string becomes an object,
    // here {"name": ...}.
    if (norms.groups.size() > 1) root["grouping"] = {{"name", shape.groupingName}};
    root["groups"] = CountedGroups(norms);
    root["statistics"] = CountedStatistics(norms);
    return root;
}

// Texts literally (UTF-8 as it stands), numbers as JSON writes them.
std::string Scalar(const Json& value) {
    // An indent of -1 keeps the value on one line, and false leaves non-ASCII letters unescaped.
    // Text that is not valid UTF-8 makes dump throw.
    return value.dump(-1, ' ', false);
}

// A list of numbers (a slot's counts) goes on one line however long, so that
// each slot reads as one row; other short lists of plain values too.
bool OnOneLine(const Json& list, std::size_t indent) {
    constexpr std::size_t Width = 100;
    // Tested before any width is added up, so long rows of counts never reach the limit. An empty
    // list passes too.
    if (std::all_of(list.begin(), list.end(), [](const Json& v) { return v.is_number(); })) return true;
    std::size_t width = indent;
    for (const Json& value : list) {
        if (value.is_structured()) return false;
        // Two more for the comma and blank; the quotes are already in Scalar's text. At indent 4,
        // "female" and "f" give 4 + 10 + 5 = 19, well within 100. Bytes are counted rather than
        // characters, and the key before the list is not included.
        width += Scalar(value).size() + 2;
    }
    return width <= Width;
}

void NewLine(std::string& out, std::size_t indent) {
    out += '\n';
    out.append(indent, ' ');
}

// Appends value at the current position, the caller having written the indentation or key before
// it; indent is the column where the closing bracket goes. Members are written by recursion, two
// columns deeper.
void Write(std::string& out, const Json& value, std::size_t indent) {
    if (value.is_object() && !value.empty()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ',';
            NewLine(out, indent + 2);
            // Passing the key through Scalar quotes and escapes it. The parentheses in Json(key)
            // build a string, where braces could build a one-element array.
            out += Scalar(Json(key)) + ": ";
            Write(out, member, indent + 2);
            first = false;
        }
        NewLine(out, indent);
        out += '}';
    } else if (value.is_array() && !value.empty() && !OnOneLine(value, indent)) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            NewLine(out, indent + 2);
            Write(out, value[i], indent + 2);
        }
        NewLine(out, indent);
        out += ']';
    } else if (value.is_array()) {
        out += "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            out += Scalar(value[i]);
        }
        out += "]";
    } else {
        // Plain values end here, and so does an empty object, which Scalar prints as {}.
        out += Scalar(value);
    }
}

}  // namespace

std::string WriteNormsFile(const ScaleDescription& scale) {
    std::string out;
    Write(out, Scale(scale), 0);
    return out + "\n";
}

std::string WriteCountedNorms(const CountedNorms& norms) {
    std::string out;
    Write(out, Counted(norms), 0);
    return out + "\n";
}

}  // namespace varnel
