/*
 * Answers questions about file formats from one constant table, by name or by leading bytes.
 * Report names are built and matched as a report's stem plus a row's extension, while content is
 * judged by its first byte that is not blank. formatOfFile yields only Text or Json, even for a
 * vector set called ".json", so a caller that must tell validation files apart needs
 * isValidationFile as well.
 */
#include "formats/registry.h"

namespace rijndael {

namespace {

// Order matters: reportFormats takes the leading rows whose last field is true, and formatEntry
// falls back to the first row. Two rows share ".json", so lookups by extension must pass over the
// rows that hold no reports.
constexpr FormatEntry Formats[] = {
    {FileFormat::Text, "text", ".txt", true},
    {FileFormat::Json, "JSON", ".json", true},
    {FileFormat::Cavp, "response file", ".rsp", false},
    {FileFormat::Acvp, "vector set", ".json", false},
};

constexpr std::string_view RequestExtension = ".req";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first byte that is not white space, or NUL for none.
char firstByte(std::string_view bytes) {
    for (const char c : bytes) {
        if (!isBlank(c)) {
            return c;
        }
    }
    return '\0';
}

// The result views file.name and owns nothing. A name without a dot comes back whole, since substr
// accepts npos as a length.
std::string_view stem(const ReportFile& file) {
    const std::string_view name = file.name;
    return name.substr(0, name.rfind('.'));
}

}  // namespace

std::span<const FormatEntry> fileFormats() {
    return Formats;
}

std::span<const FormatEntry> reportFormats() {
    std::size_t count = 0;
    while (count < std::size(Formats) && Formats[count].reports) {
        ++count;
    }
    return std::span<const FormatEntry>(Formats).first(count);
}

const FormatEntry& formatEntry(FileFormat format) {
    for (const FormatEntry& entry : Formats) {
        if (entry.format == format) {
            return entry;
        }
    }
    return Formats[0];
}

std::string reportFileName(const ReportFile& file, FileFormat format) {
    return std::string(stem(file)) + formatEntry(format).extension;
}

bool reportOfFileName(std::string_view name, const ReportFile*& file, FileFormat& format) {
    for (const ReportFile& candidate : ReportFiles) {
        for (const FormatEntry& entry : Formats) {
            if (!entry.reports) {
                continue;
            }
            const std::string_view base = stem(candidate);
            const std::string_view extension = entry.extension;
            // Equal sizes keep stem and extension from overlapping or leaving a gap: "ecb_vk.json"
            // has 11 bytes, 6 for the stem and 5 for the extension. Without a match, both output
            // arguments stay as they were.
            if (name.size() == base.size() + extension.size() && name.starts_with(base) &&
                name.ends_with(extension)) {
                file = &candidate;
                format = entry.format;
                return true;
            }
        }
    }
    return false;
}

FileFormat formatOfContent(std::string_view bytes) {
    return firstByte(bytes) == '{' ? FileFormat::Json : FileFormat::Text;
}

FileFormat validationFormatOfContent(std::string_view bytes) {
    // Past a UTF-8 byte-order mark, so that the reader of the format refuses it by name.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    const char first = firstByte(bytes);
    return first == '{' || first == '[' ? FileFormat::Acvp : FileFormat::Cavp;
}

bool isValidationFile(std::string_view name, std::string_view bytes) {
    if (name.ends_with(formatEntry(FileFormat::Cavp).extension) || name.ends_with(RequestExtension)) {
        return true;
    }
    // The search covers the whole content without parsing it, so the quoted text counts at any
    // depth.
    return validationFormatOfContent(bytes) == FileFormat::Acvp &&
           bytes.find("\"vsId\"") != std::string_view::npos;
}

FileFormat formatOfFile(std::string_view path, std::string_view bytes) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const FormatEntry& entry : reportFormats()) {
        const std::string_view extension = entry.extension;
        // The strict comparison leaves a file called just ".txt" to be judged by its content.
        if (name.size() > extension.size() && name.ends_with(extension)) {
            return entry.format;
        }
    }
    return formatOfContent(bytes);
}

}  // namespace rijndael
