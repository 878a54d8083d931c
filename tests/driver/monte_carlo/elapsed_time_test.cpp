// The console text of a section's duration, in the classic locale, in a 12-hour
// locale where one is installed, and through the environment's locale.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "driver/elapsed_time.h"
#include "driver/sections.h"

namespace rijndael {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Both tables hold milliseconds; the coarser chrono units convert to them implicitly and without
// loss.
struct Case {
    milliseconds elapsed;
    const char* expected;
};

TEST(ElapsedTimeText, ClassicLocaleShowsHoursMinutesAndSecondsWithTwoDigitsEach) {
    // Fractions are cut, not rounded: 75999 ms is still 1 minute 15 seconds. A negative duration
    // shows as zero.
    const Case cases[] = {
        {milliseconds(0), "00:00:00"},
        {milliseconds(999), "00:00:00"},  // the fraction of a second is dropped
        {seconds(75), "00:01:15"},
        {milliseconds(75999), "00:01:15"},
        {minutes(59) + seconds(59), "00:59:59"},
        {hours(1), "01:00:00"},
        {hours(12), "12:00:00"},
        {hours(13) + minutes(5) + seconds(9), "13:05:09"},
        {hours(23) + minutes(59) + seconds(59) + milliseconds(999), "23:59:59"},
        // From 24 hours on: whole days, '-', and the rest as a time of day.
        {hours(24), "1-00:00:00"},
        {hours(25) + seconds(1), "1-01:00:01"},
        {hours(24 * 10 + 23) + minutes(59) + seconds(59), "10-23:59:59"},
        {milliseconds(-1500), "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed.count() << " ms");
        // Passing the locale explicitly keeps the result independent of the environment the tests
        // run in.
        EXPECT_EQ(elapsedTimeText(c.elapsed, std::locale::classic()), c.expected);
    }
}

// Returns the first name in the list that the system accepts. The std::locale constructor throws
// std::runtime_error for an unknown name, which here only means trying the next one. The list must
// end with a null pointer, since nothing else stops the loop.
std::optional<std::locale> installedLocale(const char* const* names) {
    for (; *names != nullptr; ++names) {
        try {
            return std::locale(*names);
        } catch (const std::runtime_error&) {
        }
    }
    return std::nullopt;
}

// Systems spell the same locale differently, so several forms are tried in order.
const char* const TwelveHourLocales[] = {"en_US.UTF-8", "en_US.utf8", "en_US", "en_US.ISO-8859-1", nullptr};

TEST(ElapsedTimeText, TwelveHourLocaleShowsTheHourOnThatClockAndItsDesignator) {
    const std::optional<std::locale> locale = installedLocale(TwelveHourLocales);
    if (!locale) GTEST_SKIP() << "no en_US locale installed";
    // Hour 0 reads as 12 AM and hour 13 as 01 PM. Whole days are split off first, so 25 hours and
    // 1 second is day 1 at 01:00:01 AM.
    const Case cases[] = {
        {milliseconds(0), "12:00:00 AM"},
        {seconds(75), "12:01:15 AM"},
        {hours(11) + minutes(59) + seconds(59), "11:59:59 AM"},
        {hours(12), "12:00:00 PM"},
        {hours(13) + minutes(5) + seconds(9), "01:05:09 PM"},
        {hours(25) + seconds(1), "1-01:00:01 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed.count() << " ms");
        EXPECT_EQ(elapsedTimeText(c.elapsed, *locale), c.expected);
    }
}

// Sets one environment variable for the life of the object.
class ScopedEnvironment {
public:
    // Only the pointer to the name is kept, so the name must outlive the object. The old value is
    // copied because setenv may invalidate the pointer getenv returned.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // A variable that was absent is removed again rather than left empty, since the two states can
    // differ for its readers.
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ElapsedTimeText, FallsBackToTheClassicLocaleWhenTheEnvironmentNamesAMissingOne) {
    // LC_ALL takes precedence over LANG and the other LC_ variables, so this one setting decides
    // the locale.
    const ScopedEnvironment locale("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(userLocale().name(), "C");
    EXPECT_EQ(elapsedTimeText(seconds(75)), "00:01:15");
}

TEST(ElapsedTimeText, UsesTheLocaleTheEnvironmentNames) {
    const std::optional<std::locale> locale = installedLocale(TwelveHourLocales);
    if (!locale) GTEST_SKIP() << "no en_US locale installed";
    // The temporary string lives until the constructor returns, which is long enough because
    // setenv copies the value.
    const ScopedEnvironment environment("LC_ALL", locale->name().c_str());
    EXPECT_EQ(elapsedTimeText(seconds(75)), "12:01:15 AM");
}

}  // namespace
}  // namespace rijndael
