// The file formats a report can be read from or written in, in one place: the
// program names its documents through here, and the checker picks the reader
// of a file by its name or its content.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/report_set.h"

namespace rijndael {

enum class FileFormat : std::uint8_t {
    Text,  // the reports themselves: "ecb_vk.txt"
    Json,  // their JSON documents: "ecb_vk.json"
};

struct FormatEntry {
    FileFormat format;
    const char* name;       // as messages name it: "text", "JSON"
    const char* extension;  // of its file names: ".txt", ".json"
};

// Every known format, the text reports first.
std::span<const FormatEntry> fileFormats();

const FormatEntry& formatEntry(FileFormat format);

// The name of `file`'s report in `format`: "ecb_vk.json" for ecb_vk.txt.
std::string reportFileName(const ReportFile& file, FileFormat format);

// The report file and format that `name` (a file name without directories)
// stands for, by its extension: "cbc_d_m.json" is cbc_d_m.txt as JSON. False
// for any other name.
bool reportOfFileName(std::string_view name, const ReportFile*& file, FileFormat& format);

// The format of a file by its first byte that is not white space: '{' opens
// a JSON document, anything else is read as text.
FileFormat formatOfContent(std::string_view bytes);

// The format a file is read in: the one of its name's extension (".txt",
// ".json"), whatever the name before it, or else the one of its content (a
// pipe's "/dev/fd/63", a report renamed "ecb_vk.bak").
FileFormat formatOfFile(std::string_view path, std::string_view bytes);

}  // namespace rijndael
