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
    void Update(std::size_t done);
    // Erases the bar if it was drawn.
    void Finish();

private:
    std::ostream& out_;
    std::string label_;
    std::size_t total_;
    std::chrono::steady_clock::time_point showFrom_;
    int shownPercent_ = -1;
    bool drawn_ = false;
};

}  // namespace varnel
