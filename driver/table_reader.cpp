// The table files are read one character at a time, as the format describes
// them: only the key text and the block digits are examined, so a separator
// may be any character, even a hexadecimal digit.
#include "driver/table_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/hex.h"

namespace rijndael {

namespace {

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

bool tableFileExists(const char* name, int directory) {
    struct stat status;
    return ::fstatat(directory, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

bool tableFileExists(const char* name) {
    return tableFileExists(name, AT_FDCWD);
}

int openTable(TableStream& table, const char* name, int directory) {
    table.name = name;
    table.atEnd = false;
    table.error = 0;
    errno = 0;
    const int fd = ::openat(directory, name, O_RDONLY | O_CLOEXEC);
    table.file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (table.file == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        if (fd >= 0) {
            ::close(fd);
        }
        return error;
    }
    return 0;
}

int openTable(TableStream& table, const char* name) {
    return openTable(table, name, AT_FDCWD);
}

int openBuiltinTable(TableStream& table, const char* name, EmbeddedFile file) {
    table.name = name;
    table.atEnd = false;
    table.error = 0;
    if (file.bytes == nullptr) {
        table.file = nullptr;
        return ENOENT;
    }
    errno = 0;
    // A read-only memory stream never writes to the bytes it is given.
    table.file = ::fmemopen(const_cast<unsigned char*>(file.bytes), file.size, "rb");
    return table.file == nullptr ? (errno != 0 ? errno : ENOMEM) : 0;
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

int readTableRecord(TableStream& table, std::int32_t keyLen, std::int32_t blockLen, char* keyText,
                    std::uint8_t* block, TableRecordResult& result) {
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
        const std::uint8_t h = hexDigitValue(high);
        const std::uint8_t l = hexDigitValue(low);
        if (h == NotAHexDigit || l == NotAHexDigit) {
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
