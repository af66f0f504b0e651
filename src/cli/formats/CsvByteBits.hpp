// Where the bytes that matter to a CSV reader (quotes, line ends, the
// delimiter) lie, 64 bytes at a time: most bytes of a CSV file are none of
// them, and one mask's set bits find them without a look at each byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel {

// Bit k set where data[k] is one of a, b, c and d, for the n (at most 64)
// bytes at data.
inline std::uint64_t ByteBits(const char* data, std::size_t n, char a, char b, char c, char d) {
#if defined(__SSE2__)
    if (n == 64) {
        const __m128i av = _mm_set1_epi8(a);
        const __m128i bv = _mm_set1_epi8(b);
        const __m128i cv = _mm_set1_epi8(c);
        const __m128i dv = _mm_set1_epi8(d);
        std::uint64_t bits = 0;
        for (unsigned k = 0; k < 4; ++k) {
            __m128i bytes;
            std::memcpy(&bytes, data + 16 * k, sizeof bytes);
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, av), _mm_cmpeq_epi8(bytes, bv)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, cv), _mm_cmpeq_epi8(bytes, dv)));
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * k);
        }
        return bits;
    }
#endif
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const char x = data[k];
        bits |= std::uint64_t{x == a || x == b || x == c || x == d} << k;
    }
    return bits;
}

// Finds the ends of the cells of a text, left to right: each delimiter,
// quote, CR and LF. A mask of 64 bytes serves every search inside it.
class CellEndFinder {
public:
    CellEndFinder(std::string_view text, char delimiter)
        : m_data(text.data()), m_size(text.size()), m_delimiter(delimiter) {}

    // The first cell end at or after at (inside the text); the text's end
    // where none follows.
    const char* next(const char* at) {
        auto position = static_cast<std::size_t>(at - m_data);
        for (;;) {
            if (!m_filled || position < m_base || position - m_base >= Window) {
                if (position >= m_size) return m_data + m_size;
                fill(position);
            }
            const std::uint64_t bits = m_bits & (~std::uint64_t{0} << (position - m_base));
            if (bits != 0) return m_data + m_base + static_cast<std::size_t>(std::countr_zero(bits));
            position = m_base + Window;
        }
    }

private:
    static constexpr std::size_t Window = 64;

    void fill(std::size_t position) {
        const std::size_t n = m_size - position < Window ? m_size - position : Window;
        m_bits = ByteBits(m_data + position, n, m_delimiter, '"', '\r', '\n');
        m_base = position;
        m_filled = true;
    }

    const char* m_data;
    std::size_t m_size;
    char m_delimiter;
    std::size_t m_base = 0;
    std::uint64_t m_bits = 0;
    bool m_filled = false;
};

}  // namespace varnel
