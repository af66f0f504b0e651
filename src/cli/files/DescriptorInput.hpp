// A stream buffer over a file descriptor that reports a failed read instead
// of taking it for the end of the data, as the C library's stdin does: a
// reset connection or a folder given as standard input is an error, never a
// shorter input.
#pragma once

#include <array>
#include <streambuf>

namespace varnel {

class DescriptorInput : public std::streambuf {
public:
    explicit DescriptorInput(int descriptor) : m_descriptor(descriptor) {}

private:
    // Throws std::system_error with the system's reason; the stream reading
    // through the buffer sets badbit (and rethrows where asked to).
    int_type underflow() override;

    static constexpr std::size_t BufferBytes = std::size_t{64} << 10;
    int m_descriptor;
    std::array<char, BufferBytes> m_buffer{};
};

}  // namespace varnel
