// Plain bytes through a pipe between the process that reads a statistical
// file with ReadStat and the one that builds the table: buffered, with the
// few kinds of field the reader's events are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class PipeWriter {
public:
    explicit PipeWriter(int fd) : m_fd(fd), m_buffer(BufferBytes) {}

    void byte(std::uint8_t value) { bytes(&value, sizeof value); }
    void int64(std::int64_t value) { bytes(&value, sizeof value); }
    void number(double value) { bytes(&value, sizeof value); }
    void text(std::string_view value);
    // False when the other end is gone.
    bool flush();

private:
    static constexpr std::size_t BufferBytes = 1 << 16;
    void bytes(const void* data, std::size_t size) {
        if (size == 0) return;  // an empty text may have no bytes at all to point to
        if (size <= BufferBytes - m_used) {
            std::memcpy(m_buffer.data() + m_used, data, size);
            m_used += size;
        } else {
            spill(data, size);
        }
    }
    void spill(const void* data, std::size_t size);

    int m_fd;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

// The pipe ended inside a field: the writer died while sending.
struct PipeEndedInsideAValue : std::runtime_error {
    PipeEndedInsideAValue() : std::runtime_error("the reader stopped in the middle of a value") {}
};

// Throws PipeEndedInsideAValue, or std::runtime_error when what came is
// not a field.
class PipeReader {
public:
    explicit PipeReader(int fd) : m_fd(fd), m_buffer(BufferBytes) {}

    // False at the end of the pipe, before any byte of a new event.
    bool next(std::uint8_t& kind) {
        if (m_at == m_end && !fill()) return false;
        kind = static_cast<std::uint8_t>(m_buffer[m_at++]);
        return true;
    }
    std::uint8_t byte() {
        std::uint8_t value = 0;
        bytes(&value, sizeof value);
        return value;
    }
    std::int64_t int64() {
        std::int64_t value = 0;
        bytes(&value, sizeof value);
        return value;
    }
    double number() {
        double value = 0;
        bytes(&value, sizeof value);
        return value;
    }
    std::string text();
    // The same into text, whose room is used again.
    void text(std::string& text);

private:
    static constexpr std::size_t BufferBytes = 1 << 16;
    bool fill();
    void bytes(void* data, std::size_t size) {
        if (size <= m_end - m_at) {
            std::memcpy(data, m_buffer.data() + m_at, size);
            m_at += size;
        } else {
            gather(data, size);
        }
    }
    void gather(void* data, std::size_t size);

    int m_fd;
    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

}  // namespace varnel
