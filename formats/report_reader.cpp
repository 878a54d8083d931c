#include "formats/report_reader.h"

#include "formats/json/json_reader.h"
#include "formats/text/text_reader.h"

namespace rijndael {

read::ReportDocument readReport(FileFormat format, std::string_view bytes, std::string_view path) {
    switch (format) {
        case FileFormat::Json: return readJsonReport(bytes, path);
        // The validation programs' files are read by their own readers
        // (formats/cavp/, formats/acvp/); as a report, any file is text.
        case FileFormat::Text:
        case FileFormat::Cavp:
        case FileFormat::Acvp: break;
    }
    return readTextReport(bytes, path);
}

}  // namespace rijndael
