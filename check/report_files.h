// Finding and reading the files to check: a PATH is a report file or a
// directory, which stands for the report files in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/registry.h"

namespace rijndael::check {

// Files are read whole, up to this size; a report of 256-bit blocks is about
// 400 KB, so anything larger is no report and is not read to its end.
inline constexpr std::size_t MaxReportBytes = 16u << 20;

// One file a PATH stands for, or an entry under a report's name in a
// directory that is not read: a dangling symbolic link, a FIFO, a directory,
// an entry the directory does not let us see.
struct PathEntry {
    std::string path;
    std::string whyNotRead;  // empty for a file to read; "a FIFO, not a regular file: not read"
};

// What a PATH stands for.
struct PathFiles {
    // PATH itself, whatever it is (a FIFO or /dev/fd/N too), or for a
    // directory the entries under the eight report names in every known
    // format (ecb_vk.txt, ecb_vk.json, ecb_vt.txt, ...) in the order a run
    // writes them, regular files to read and others not. In a directory no
    // FIFO is opened, so a scan never waits for a writer.
    std::vector<PathEntry> entries;
    // A directory only: the report names of which no form is there, when
    // some other report is.
    std::vector<std::string> missing;
    // A directory only: the regular files found of each report format, in the
    // registry's order (reportFormats(), formats/registry.h), a count for each.
    std::vector<std::size_t> filesPerFormat;
    // Set, with `entries` empty, when PATH does not exist, is a directory
    // that cannot be searched ("cannot search the directory: Permission
    // denied"), or is a directory without any entry under a report's name.
    std::string error;
};

PathFiles filesOfPath(const std::string& path);

// Reads the whole file into `bytes`. False, with `error` saying why, when it
// cannot be opened or read or is larger than MaxReportBytes.
bool readReportFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace rijndael::check
