#include "CellText.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace varnel::python {

namespace {

// Doubles hold every whole number exactly up to here; Python writes larger
// ones with an exponent.
constexpr double LargestPlainInteger = 1e16;
// Python switches to an exponent below 1e-4 and from 1e16 up.
constexpr int LowestPlainExponent = -4;
constexpr int HighestPlainExponent = 15;

}  // namespace

void IntegerCellText(std::int64_t value, std::string& out) {
    std::array<char, 24> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.assign(buffer.data(), written.ptr);
}

void NumberCellText(double value, std::string& out) {
    if (std::isnan(value)) {
        out.clear();
    } else if (std::isinf(value)) {
        out = value < 0 ? "-inf" : "inf";
    } else if (value == std::trunc(value) && std::fabs(value) < LargestPlainInteger) {
        IntegerCellText(static_cast<std::int64_t>(value), out);
    } else {
        // The shortest digits that read back as the same double, laid out by
        // Python's rule: plain from 1e-4 to below 1e16, else an exponent.
        std::array<char, 64> buffer{};
        char* const first = buffer.data();
        char* const last = first + buffer.size();
        const auto scientific = std::to_chars(first, last, value, std::chars_format::scientific);
        const std::string_view text(first, static_cast<std::size_t>(scientific.ptr - first));
        int exponent = 0;
        const std::string_view digits = text.substr(text.find('e') + 1);
        std::from_chars(digits.data() + (digits.front() == '+' ? 1 : 0), digits.data() + digits.size(),
                        exponent);
        if (exponent < LowestPlainExponent || exponent > HighestPlainExponent) {
            out.assign(text);
            return;
        }
        const auto plain = std::to_chars(first, last, value, std::chars_format::fixed);
        out.assign(first, plain.ptr);
    }
}

}  // namespace varnel::python
