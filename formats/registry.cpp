#include "formats/registry.h"

namespace rijndael {

namespace {

constexpr FormatEntry Formats[] = {
    {FileFormat::Text, "text", ".txt"},
    {FileFormat::Json, "JSON", ".json"},
};

std::string_view stem(const ReportFile& file) {
    const std::string_view name = file.name;
    return name.substr(0, name.rfind('.'));
}

}  // namespace

std::span<const FormatEntry> fileFormats() {
    return Formats;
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
            const std::string_view base = stem(candidate);
            const std::string_view extension = entry.extension;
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
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        return c == '{' ? FileFormat::Json : FileFormat::Text;
    }
    return FileFormat::Text;
}

FileFormat formatOfFile(std::string_view path, std::string_view bytes) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const FormatEntry& entry : Formats) {
        const std::string_view extension = entry.extension;
        if (name.size() > extension.size() && name.ends_with(extension)) {
            return entry.format;
        }
    }
    return formatOfContent(bytes);
}

}  // namespace rijndael
