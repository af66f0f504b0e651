// Where the bytes that matter to a CSV reader (quotes, line ends, the
// delimiter) lie, 64 bytes at a time: most bytes of a CSV file are none of
// them, and one mask's set bits find them without a look at each byte.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel {

// Finds four bytes, 64 at a time: bit k of the mask set where data[k] is
// one of them.
class ByteMatcher {
public:
    ByteMatcher(char a, char b, char c, char d) : m_bytes{a, b, c, d} {
#if defined(__SSE2__)
        m_vectorA = _mm_set1_epi8(a);
        m_vectorB = _mm_set1_epi8(b);
        m_vectorC = _mm_set1_epi8(c);
        m_vectorD = _mm_set1_epi8(d);
#endif
    }

    // For the n (at most 64) bytes at data.
    std::uint64_t bits(const char* data, std::size_t n) const {
#if defined(__SSE2__)
        if (n == 64) {
            std::uint64_t found = 0;
            for (unsigned k = 0; k < 4; ++k) {
                __m128i bytes;
                std::memcpy(&bytes, data + 16 * k, sizeof bytes);
                const __m128i hits = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, m_vectorA), _mm_cmpeq_epi8(bytes, m_vectorB)),
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, m_vectorC), _mm_cmpeq_epi8(bytes, m_vectorD)));
                found |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * k);
            }
            return found;
        }
#endif
        std::uint64_t found = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const char x = data[k];
            found |= std::uint64_t{x == m_bytes[0] || x == m_bytes[1] || x == m_bytes[2] || x == m_bytes[3]}
                     << k;
        }
        return found;
    }

private:
    std::array<char, 4> m_bytes;
#if defined(__SSE2__)
    // The four bytes, each in every lane.
    __m128i m_vectorA{};
    __m128i m_vectorB{};
    __m128i m_vectorC{};
    __m128i m_vectorD{};
#endif
};

// Finds the ends of the cells of a text: each delimiter, quote, CR and LF.
// The masks of the whole text are made at once, in a tight loop, and each
// search then reads them.
class CellEndFinder {
public:
    // masks is room for the text's masks, kept from text to text.
    CellEndFinder(std::string_view text, char delimiter, std::vector<std::uint64_t>& masks)
        : m_data(text.data()) {
        const ByteMatcher matcher(delimiter, '"', '\r', '\n');
        const std::size_t size = text.size();
        const std::size_t whole = size / Window;
        // One word more, for the tail and for the bit at the text's end
        // that stops every search.
        masks.resize(whole + 1);
        for (std::size_t w = 0; w < whole; ++w) masks[w] = matcher.bits(m_data + w * Window, Window);
        masks[whole] =
            matcher.bits(m_data + whole * Window, size % Window) | (std::uint64_t{1} << (size % Window));
        m_masks = masks.data();
    }

    // The first cell end at or after at (at most the text's end); the
    // text's end where none follows.
    const char* next(const char* at) const {
        const auto position = static_cast<std::size_t>(at - m_data);
        std::size_t word = position / Window;
        std::uint64_t bits = m_masks[word] & (~std::uint64_t{0} << (position % Window));
        while (bits == 0) bits = m_masks[++word];
        return m_data + word * Window + static_cast<std::size_t>(std::countr_zero(bits));
    }

private:
    static constexpr std::size_t Window = 64;

    const char* m_data;
    const std::uint64_t* m_masks;  // by 64 bytes of the text
};

}  // namespace varnel
