// The console text of a Monte Carlo section's duration, in the user's locale
// time format.
#pragma once

#include <chrono>
#include <locale>
#include <string>

namespace rijndael {

std::string elapsedTimeText(std::chrono::milliseconds elapsed);

// The user's locale, from the environment (LC_ALL, LC_TIME, LANG); the classic
// "C" locale when the environment names one that is not installed.
std::locale userLocale();

// elapsedTimeText with a given locale, so that tests can pick it.
std::string elapsedTimeText(std::chrono::milliseconds elapsed, const std::locale& locale);

}  // namespace rijndael
