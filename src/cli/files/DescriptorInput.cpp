/*
 * Refills the stream buffer straight from read(), whose result tells data, end of input and
 * failure apart.
 */
#include "cli/files/DescriptorInput.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace varnel {

DescriptorInput::int_type DescriptorInput::underflow() {
    ssize_t got = 0;
    // A signal can interrupt read() before any byte arrives; that is retried, not reported.
    do {
        got = ::read(m_descriptor, m_buffer.data(), m_buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        throw std::system_error(errno, std::system_category(), "read");
    }
    if (got == 0) {
        return traits_type::eof();
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return traits_type::to_int_type(m_buffer[0]);
}

}  // namespace varnel
