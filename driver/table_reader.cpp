// The table files are read one character at a time, as the format describes
// them: only the key text and the block digits are examined, so a separator
// may be any character, even a hexadecimal digit.
#include "driver/table_reader.h"

#include <cerrno>
#include <filesystem>

namespace rijndael {

namespace {

// The value of a hexadecimal digit, or -1. Spelled out rather than isxdigit so
// that no locale can widen the set.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The next character without consuming it (TableEndMark at the end).
char peekTableChar(TableStream& table) {
    const char c = readTableChar(table);
    if (!table.atEnd) {
        std::ungetc(static_cast<unsigned char>(c), table.file);
    }
    return c;
}

void skipLineEnd(TableStream& table) {
    while (readTableChar(table) != '\r') {
        if (table.atEnd) {
            return;
        }
    }
    if (peekTableChar(table) == '\n') {
        readTableChar(table);
    }
}

}  // namespace

bool tableFileExists(const char* name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

int openTable(TableStream& table, const char* name) {
    table.name = name;
    table.atEnd = false;
    table.error = 0;
    errno = 0;
    table.file = std::fopen(name, "rb");
    if (table.file == nullptr) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

void closeTable(TableStream& table) {
    if (table.file != nullptr) {
        std::fclose(table.file);
        table.file = nullptr;
    }
}

char readTableChar(TableStream& table) {
    if (table.atEnd) {
        return TableEndMark;
    }
    errno = 0;
    const int c = std::fgetc(table.file);
    if (c == EOF) {
        table.atEnd = true;
        if (std::ferror(table.file)) {
            table.error = errno != 0 ? errno : EIO;
        }
        return TableEndMark;
    }
    if (c == static_cast<unsigned char>(TableEndMark)) {
        // Left unread: the mark stands for the end of the file.
        std::ungetc(c, table.file);
        table.atEnd = true;
        return TableEndMark;
    }
    return static_cast<char>(c);
}

int readTableRecord(TableStream& table, std::int32_t keyLen, std::int32_t blockLen,
                    char* keyText, std::uint8_t* block, TableRecordResult& result) {
    const int keyChars = keyLen > 0 ? keyLen / 4 : 0;
    for (int k = 0; k < keyChars; ++k) {
        keyText[k] = readTableChar(table);
    }
    keyText[keyChars] = '\0';

    const int blockBytes = blockLen > 0 ? blockLen / 8 : 0;
    for (int j = 0; j < blockBytes; ++j) {
        readTableChar(table);  // the separator
        const char high = readTableChar(table);
        const char low = readTableChar(table);
        if (table.error != 0) {
            result.error = table.error;
            return TABLE_READ_ERROR;
        }
        const int h = hexDigitValue(high);
        const int l = hexDigitValue(low);
        if (h < 0 || l < 0) {
            result.byteIndex = j;
            result.badText[0] = '$';
            result.badText[1] = high;
            result.badText[2] = low;
            result.badText[3] = '\0';
            return TABLE_BAD_BYTE;
        }
        block[j] = static_cast<std::uint8_t>(h * 16 + l);
    }
    if (table.error != 0) {
        result.error = table.error;
        return TABLE_READ_ERROR;
    }
    skipLineEnd(table);
    // A failure met only while skipping the rest of the last line does not
    // spoil the record read before it.
    return TABLE_RECORD_OK;
}

}  // namespace rijndael
