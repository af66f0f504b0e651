/*
 * Measures and pads UTF-8 text by counting the bytes that start a character, so a two-byte "é"
 * takes one column.
 */
#include "format/TextWidth.hpp"

#include <algorithm>

namespace varnel {

std::size_t CharacterCount(std::string_view text) {
    // Continuation bytes (10xxxxxx) do not start a character.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PaddedToWidth(std::string_view text, std::size_t width) {
    std::string padded(text);
    const std::size_t used = CharacterCount(text);
    // Without this check the unsigned subtraction would wrap for a wider text.
    if (used < width) padded.append(width - used, ' ');
    return padded;
}

}  // namespace varnel
