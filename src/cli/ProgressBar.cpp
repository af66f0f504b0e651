/*
 * Draws a text bar over itself with a carriage return, at most once per whole percent, and blanks
 * it when finished or destroyed.
 */
#include "cli/ProgressBar.hpp"

#include <string>
#include <utility>

namespace varnel {

namespace {

constexpr int BarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::string label, std::size_t total, std::chrono::milliseconds delay)
    : out_(out), label_(std::move(label)), total_(total), showFrom_(std::chrono::steady_clock::now() + delay) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::size_t done) {
    if (total_ == 0 || std::chrono::steady_clock::now() < showFrom_) {
        return;
    }
    // Rounds down, so 100 appears only when all is done; the initial -1 lets 0 be drawn.
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == shownPercent_) {
        return;
    }
    shownPercent_ = percent;
    const int filled = percent * BarWidth / 100;
    out_ << '\r' << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(BarWidth - filled), ' ') << "] " << percent << "%" << std::flush;
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (!drawn_) {
        return;
    }
    // The widest line is the label plus 48 characters (2 + 40 + 2 + 4 for "100%"), so these blanks
    // cover it.
    out_ << '\r' << std::string(label_.size() + BarWidth + 9, ' ') << '\r' << std::flush;
    drawn_ = false;
}

}  // namespace varnel
