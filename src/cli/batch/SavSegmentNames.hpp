// ReadStat's writer names the 252-byte segments of a very long SPSS string
// with the first five letters of its name and one character, the segment's
// number modulo 36: a text longer than 36 segments (9,072 bytes) repeats
// names, which PSPP and SPSS rename with a warning each. The dictionary of
// the .sav passes through here on its way out; it is held until it is
// whole, and each segment whose name is taken gets one that is free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class SavSegmentNamer {
public:
    explicit SavSegmentNamer(const std::function<void(std::string_view)>& write) : m_write(write) {}

    void write(std::string_view bytes);
    // Hands on what is still held (a dictionary the walk did not finish).
    void finish();

private:
    // Walks the records held; true once the dictionary has ended.
    bool walk();
    void rename();

    const std::function<void(std::string_view)>& m_write;
    std::string m_held;
    bool m_passing = false;
    std::size_t m_at = 0;               // where the next record starts in m_held
    std::vector<std::size_t> m_nameAt;  // every variable record's name but continuations
    std::map<std::string, std::int32_t> m_veryLongWidths;
};

}  // namespace varnel
