// A one-line progress bar for long runs, redrawn in place on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace varnel {

class ProgressBar {
public:
    // Draws nothing until `delay` has passed, so that short runs stay quiet.
    ProgressBar(std::ostream& out, std::string label, std::size_t total,
                std::chrono::milliseconds delay = std::chrono::milliseconds(300));
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws when the shown percentage changes.
    void update(std::size_t done);
    // Erases the bar if it was drawn.
    void finish();

private:
    std::ostream& m_out;
    std::string m_label;
    std::size_t m_total;
    std::chrono::steady_clock::time_point m_showFrom;
    int m_shownPercent = -1;
    bool m_drawn = false;
};

}  // namespace varnel
