// The file formats a report can be read from or written in, and those of the
// validation programs, in one place: the program names its documents through
// here, and the checker and respond pick the reader of a file by its name or
// its content.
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
    Cavp,  // response files of the validation tests and their requests: "ECBVarKey128.rsp", ".req"
    Acvp,  // JSON vector sets of the validation tests, prompts and responses
};

struct FormatEntry {
    FileFormat format;
    const char* name;       // as messages name it: "text", "JSON"
    const char* extension;  // of its file names: ".txt", ".json"
    bool reports;           // holds the report files (text and JSON documents)
};

// Every known format, the text reports first, then the JSON documents, the
// response files and the vector sets.
std::span<const FormatEntry> fileFormats();

// The formats of the report files alone (text and JSON documents), which
// stand first among them.
std::span<const FormatEntry> reportFormats();

const FormatEntry& formatEntry(FileFormat format);

// The name of `file`'s report in `format`: "ecb_vk.json" for ecb_vk.txt.
std::string reportFileName(const ReportFile& file, FileFormat format);

// The report file and format that `name` (a file name without directories)
// stands for, by its extension: "cbc_d_m.json" is cbc_d_m.txt as JSON. False
// for any other name (a response file's too).
bool reportOfFileName(std::string_view name, const ReportFile*& file, FileFormat& format);

// The format of a file by its first byte that is not white space: '{' opens
// a JSON document, anything else is read as text.
FileFormat formatOfContent(std::string_view bytes);

// The report format a file is read in: the one of its name's extension
// (".txt", ".json"), whatever the name before it, or else the one of its
// content (a pipe's "/dev/fd/63", a report renamed "ecb_vk.bak").
FileFormat formatOfFile(std::string_view path, std::string_view bytes);

// The validation format of a file by its content: a JSON value (the first
// byte that is not white space, after a UTF-8 byte-order mark if there is
// one, opens an object or an array) is a vector set, anything else is read
// as a response file or request.
FileFormat validationFormatOfContent(std::string_view bytes);

// True when the file is one of the validation programs' rather than a report:
// a name ending in ".rsp" or ".req", or JSON holding a "vsId" member, which no
// report document has.
bool isValidationFile(std::string_view name, std::string_view bytes);

}  // namespace rijndael
