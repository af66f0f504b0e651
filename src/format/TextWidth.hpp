// Widths of the report's texts. Its columns count characters, not bytes, so a
// title or subscale name with accented letters (UTF-8) lines up as plain
// ASCII does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel {

// Characters (UTF-8 code points) in a text.
std::size_t CharacterCount(std::string_view text);

// `text` with blanks after it up to `width` characters; a longer text is
// returned as it is.
std::string PaddedToWidth(std::string_view text, std::size_t width);

}  // namespace varnel
