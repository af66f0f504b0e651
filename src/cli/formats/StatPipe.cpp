/*
 * Carries fields between two processes through buffers of 64 KiB, so that a field that fits costs
 * a copy and no system call. When a field crosses the buffer's edge, spill and gather empty or
 * refill it as often as the field needs. A text goes as its length in 8 bytes and then its bytes.
 * The writer has to be flushed at the end, since nothing else sends the last part.
 */
#include "cli/formats/StatPipe.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace varnel {

void PipeWriter::spill(const void* data, std::size_t size) {
    const auto* from = static_cast<const char*>(data);
    while (size > 0) {
        if (m_used == BufferBytes) flush();
        const std::size_t part = std::min(size, BufferBytes - m_used);
        std::memcpy(m_buffer.data() + m_used, from, part);
        m_used += part;
        from += part;
        size -= part;
    }
}

void PipeWriter::text(std::string_view value) {
    int64(static_cast<std::int64_t>(value.size()));
    bytes(value.data(), value.size());
}

// A failed write empties the buffer too, so spill finds room again and its loop ends.
bool PipeWriter::flush() {
    std::size_t done = 0;
    while (done < m_used) {
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_used - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            m_used = 0;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    m_used = 0;
    return true;
}

bool PipeReader::fill() {
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw std::runtime_error(std::string("the reader's pipe failed: ") + std::strerror(errno));
        m_at = 0;
        m_end = static_cast<std::size_t>(got);
        return got > 0;
    }
}

void PipeReader::gather(void* data, std::size_t size) {
    auto* out = static_cast<char*>(data);
    while (size > 0) {
        // The pipe's end is an error here because part of a field is still due; in `next` it is
        // the ordinary end.
        if (m_at == m_end && !fill()) throw PipeEndedInsideAValue();
        const std::size_t part = std::min(size, m_end - m_at);
        std::memcpy(out, m_buffer.data() + m_at, part);
        m_at += part;
        out += part;
        size -= part;
    }
}

std::string PipeReader::text() {
    std::string value;
    text(value);
    return value;
}

void PipeReader::text(std::string& text) {
    const std::int64_t size = int64();
    if (size < 0) throw std::runtime_error("the reader sent a text of negative length");
    text.resize(static_cast<std::size_t>(size));
    bytes(text.data(), text.size());
}

}  // namespace varnel
