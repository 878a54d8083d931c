// The console text of a Monte Carlo section's duration. The duration comes from
// a monotonic clock (the callers read std::chrono::steady_clock), and is shown
// as a time of day in the user's locale time format ("%X"): hours as the locale
// writes them, its separator, and on a 12-hour clock its designator, so that
// 75 s reads 00:01:15 in the C locale and 12:01:15 AM in a 12-hour one.
//
// A time of day stops at 23:59:59. From 24 hours on the text starts with the
// number of whole days and '-', followed by the rest as above: 25 h 0 min 1 s
// reads 1-01:00:01 in the C locale (the days-hh:mm:ss form of elapsed times).
#include <chrono>
#include <ctime>
#include <iterator>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include "driver/elapsed_time.h"

namespace rijndael {

std::locale userLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // The environment names a locale that is not installed.
        return std::locale::classic();
    }
}

std::string elapsedTimeText(std::chrono::milliseconds elapsed, const std::locale& locale) {
    using std::chrono::seconds;
    // The fraction of a second is dropped; a monotonic clock gives no negative
    // durations, but a caller's could.
    const long long total = elapsed.count() < 0 ? 0 : std::chrono::duration_cast<seconds>(elapsed).count();
    const long long secondsPerDay = 24 * 60 * 60;

    std::ostringstream text;
    text.imbue(locale);
    if (total >= secondsPerDay) text << std::to_string(total / secondsPerDay) << '-';

    const long long rest = total % secondsPerDay;
    std::tm time{};
    time.tm_hour = static_cast<int>(rest / 3600);
    time.tm_min = static_cast<int>(rest / 60 % 60);
    time.tm_sec = static_cast<int>(rest % 60);
    static constexpr char pattern[] = "%X";
    std::use_facet<std::time_put<char>>(locale).put(std::ostreambuf_iterator<char>(text), text, ' ', &time,
                                                    pattern, pattern + 2);
    return text.str();
}

std::string elapsedTimeText(std::chrono::milliseconds elapsed) {
    return elapsedTimeText(elapsed, userLocale());
}

}  // namespace rijndael
