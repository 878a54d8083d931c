/*
 * Overwrites one terminal line in place by remembering how many characters it last wrote, a count
 * that show sets and clear uses and resets.
 */
#include "check/progress_line.h"

#include "text/escape.h"

namespace rijndael::check {

void ProgressLine::show(const std::string& name, std::size_t number, std::size_t total) {
    if (!enabled_) {
        return;
    }
    clear();
    std::string text = "checking ";
    text += escapedValue(name);
    text += " (" + std::to_string(number) + " of " + std::to_string(total) + ")";
    std::fprintf(stream_, "%s", text.c_str());
    std::fflush(stream_);
    shown_ = text.size();
}

void ProgressLine::clear() {
    if (!enabled_ || shown_ == 0) {
        return;
    }
    // Spaces cover the old text; the second return puts the cursor back at the start.
    std::fprintf(stream_, "\r%s\r", std::string(shown_, ' ').c_str());
    std::fflush(stream_);
    shown_ = 0;
}

}  // namespace rijndael::check
