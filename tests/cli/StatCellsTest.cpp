// How a statistical file's values are held: every value comes back as it
// was stored, whatever its kind of missing, across the blocks a column
// grows by, and a copy of a table changes apart from the original.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "cli/formats/StatTable.hpp"

namespace varnel {
namespace {

struct Cell {
    double number = 0;
    std::string text;
    bool systemMissing = false;
    char tag = 0;

    StatValue view() const { return {number, text, systemMissing, tag}; }
};

void ExpectSame(const StatValue& got, const Cell& want, bool text, std::size_t row) {
    if (text) {
        EXPECT_EQ(got.text, want.text) << "row " << row;
    } else if (std::isnan(want.number)) {
        EXPECT_TRUE(std::isnan(got.number)) << "row " << row;
    } else {
        EXPECT_EQ(got.number, want.number) << "row " << row;
        EXPECT_EQ(std::signbit(got.number), std::signbit(want.number)) << "row " << row;
    }
    EXPECT_EQ(got.systemMissing, want.systemMissing) << "row " << row;
    EXPECT_EQ(got.tag, want.tag) << "row " << row;
}

// A column of many blocks whose values are of every kind, the odd ones at
// the first and last rows of a block as well as between.
std::vector<Cell> Cells(bool text, std::size_t rows) {
    const std::vector<Cell> odd = {
        {NAN, "", true, 0},
        {0, "", false, 'a'},
        {0, "", false, 'Z'},
        {0, "", false, '_'},
        {-0.0, "", false, 0},
        {DBL_MAX, "", false, 0},
        {-DBL_MIN, "", false, 0},
        {99, "99", false, 0},
        {0, std::string(32767, 'x'), false, 0},
        {0, "Zo\xC3\xAB", false, 0},
        {0, std::string("a\0b", 3), false, 0},
        {NAN, "", false, 0},
    };
    std::vector<Cell> cells(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        Cell& cell = cells[r];
        if (r % 4096 == 0 || r % 4096 == 4095 || r % 997 == 0) {
            cell = odd[r % odd.size()];
        } else {
            cell.number = static_cast<double>(r) / 8;
            cell.text = std::to_string(r);
        }
        if (!text && !cell.text.empty() && cell.number == 0 && cell.tag == 0) cell.number = 1.5;
    }
    return cells;
}

TEST(StatCells, EveryValueComesBackAsStored) {
    constexpr std::size_t Rows = 3 * 4096 + 5;
    for (const bool text : {false, true}) {
        const std::vector<Cell> cells = Cells(text, Rows);
        StatTable table;
        StatColumn column;
        column.name = "c";
        column.type = text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE;
        table.columns = {column};
        for (std::size_t r = 0; r < Rows; ++r) table.setValue(r, 0, cells[r].view());
        ASSERT_EQ(table.rowCount(), Rows);
        ASSERT_EQ(table.values(0).holdsText(), text);
        for (std::size_t r = 0; r < Rows; ++r) ExpectSame(table.value(r, 0), cells[r], text, r);
        // Past the end, and in a column given no value: a plain zero, empty.
        ExpectSame(table.value(Rows, 0), {}, text, Rows);
        ExpectSame(table.value(0, 1), {}, false, 0);
    }
}

// A cell set again takes its new value, its neighbours keep theirs; a cell
// set past the end adds plain cells up to it.
TEST(StatCells, ACellSetAgainChangesAloneAndGapsAreEmpty) {
    for (const bool text : {false, true}) {
        StatCells cells(text);
        std::vector<Cell> want = Cells(text, 5000);
        for (const Cell& cell : want) cells.push(cell.view());
        const std::vector<std::pair<std::size_t, Cell>> changes = {
            {1, {7, "a much longer text than before", false, 0}},
            {4094, {0, "", false, 'b'}},
            {4095, {8, "8", false, 0}},
            {4096, {NAN, "", true, 0}},
            {4999, {0, "", false, 0}},
        };
        for (const auto& [row, cell] : changes) {
            cells.set(row, cell.view());
            want[row] = cell;
        }
        cells.set(5003, Cell{2, "end", false, 0}.view());
        want.resize(5003);
        want.push_back({2, "end", false, 0});
        ASSERT_EQ(cells.size(), want.size());
        for (std::size_t r = 0; r < want.size(); ++r) ExpectSame(cells.at(r), want[r], text, r);
    }
}

TEST(StatCells, ACopyOfATableChangesApartFromIt) {
    StatTable table;
    StatColumn number;
    number.name = "n";
    StatColumn text = number;
    text.name = "t";
    text.type = READSTAT_TYPE_STRING;
    table.columns = {number, text};
    for (std::size_t r = 0; r < 10; ++r) {
        table.setValue(r, 0, {static_cast<double>(r), {}, false, 0});
        table.setValue(r, 1, {0, "row", false, 0});
    }
    StatTable copy = table;
    copy.setValue(3, 0, {0, {}, false, 'c'});
    StatCells texts(true);
    for (std::size_t r = 0; r < 10; ++r) texts.push({0, "other", false, 0});
    copy.setValues(1, std::move(texts));
    EXPECT_EQ(table.value(3, 0).number, 3);
    EXPECT_EQ(table.value(3, 0).tag, 0);
    EXPECT_EQ(table.value(3, 1).text, "row");
    EXPECT_EQ(copy.value(3, 0).tag, 'c');
    EXPECT_EQ(copy.value(4, 0).number, 4);
    EXPECT_EQ(copy.value(3, 1).text, "other");
}

}  // namespace
}  // namespace varnel
