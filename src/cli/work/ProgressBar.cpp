/*
 * Draws a percentage bar over one terminal line and wipes it again, with m_drawn recording whether
 * there is anything to wipe.
 */
#include "cli/work/ProgressBar.hpp"

#include <string>
#include <utility>

namespace varnel {

namespace {

constexpr int BarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::string label, std::size_t total,
                         std::chrono::milliseconds delay)
    : m_out(out),
      m_label(std::move(label)),
      m_total(total),
      m_showFrom(std::chrono::steady_clock::now() + delay) {}

ProgressBar::~ProgressBar() {
    finish();
}

void ProgressBar::update(std::size_t done) {
    if (m_total == 0 || std::chrono::steady_clock::now() < m_showFrom) {
        return;
    }
    const int percent = static_cast<int>(done * 100 / m_total);
    // Whole percents limit the output: with a total of 1000, done 370 to 379 all give 37, drawn
    // once with 14 marks.
    if (percent == m_shownPercent) {
        return;
    }
    m_shownPercent = percent;
    const int filled = percent * BarWidth / 100;
    m_out << '\r' << m_label << " [" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(BarWidth - filled), ' ') << "] " << percent << "%"
          << std::flush;
    m_drawn = true;
}

void ProgressBar::finish() {
    if (!m_drawn) {
        return;
    }
    // The 9 covers the brackets, spaces and up to "100%" (8 characters), plus one spare.
    m_out << '\r' << std::string(m_label.size() + BarWidth + 9, ' ') << '\r' << std::flush;
    // Makes a second call, such as the destructor's, write nothing.
    m_drawn = false;
}

}  // namespace varnel
