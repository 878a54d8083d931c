// Checks of option values made while the command line is parsed, before any
// file is touched. Each returns an empty string for a good value, otherwise
// what is wrong with it (the caller adds the option's name).
#pragma once

#include <string>

namespace rijndael {

// A directory for the reports: it may be missing (the run creates it with its
// parents), but neither it nor the nearest of its parents that exists may be
// anything but a directory.
std::string checkOutputDir(const std::string& path);

// A directory to read table files from: it must exist and be a directory.
std::string checkTablesDir(const std::string& path);

// A file or directory for the checker: anything but an empty path, which
// names nothing (what it names is read, and judged, by the checker).
std::string checkReportPath(const std::string& path);

// A count written in decimal digits alone, at least `minimum`, and small
// enough for an int.
std::string checkCount(const std::string& text, int minimum);

// A seed: decimal digits alone, at most 2^64 - 1 (leading zeros allowed), in
// the same words for every subcommand that takes one.
std::string checkSeed(const std::string& text);

// One of 128, 192 and 256.
std::string checkBlockBits(const std::string& text);

// The name of one of the eight report files, with or without ".txt".
std::string checkReportName(const std::string& text);

// A plug-in file: anything but an empty path (what it names is loaded, and
// judged, in a child process).
std::string checkPluginPath(const std::string& path);

// A file to write: anything but an empty path.
std::string checkFilePath(const std::string& path);

}  // namespace rijndael
