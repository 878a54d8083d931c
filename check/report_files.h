// Finding and reading the files to check: a PATH is a report file or a
// directory, which stands for the report files in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rijndael::check {

// Files are read whole, up to this size; a report of 256-bit blocks is about
// 400 KB, so anything larger is no report and is not read to its end.
inline constexpr std::size_t MaxReportBytes = 16u << 20;

// The files a PATH stands for: itself, or for a directory the eight report
// names that are present in it, in the order a run writes them. Empty, with
// `error` set, for a directory without any of them or a PATH that does not
// exist.
std::vector<std::string> filesOfPath(const std::string& path, std::string& error);

// Reads the whole file into `bytes`. False, with `error` saying why, when it
// cannot be opened or read or is larger than MaxReportBytes.
bool readReportFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace rijndael::check
