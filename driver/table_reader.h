// Opening and reading the table files of the Tables KAT. The reader never ends
// the process: it reports what went wrong and leaves the decision to the
// caller (tablesKAT), so that it can also be driven over any FILE*, such as a
// memory stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "data/builtin_tables.h"

namespace rijndael {

// A text input stream on one table file, read one character at a time.
struct TableStream {
    std::FILE* file = nullptr;
    const char* name = "";
    bool atEnd = false;  // the end of the file (or a 0x1A inside it) has been met
    int error = 0;       // errno of a failed read; 0 while every read has worked
};

// True when `name` in the directory `directory` (a descriptor open on it;
// AT_FDCWD for the current directory) is a regular file (a symbolic link
// counts when it leads to one). A directory or anything else does not count.
bool tableFileExists(const char* name, int directory);
bool tableFileExists(const char* name);

// Opens `name` in `directory` for reading and sets up `table` at its start;
// `name` must outlive the stream. Returns 0, or the errno of the failed open
// (the stream then holds no file).
int openTable(TableStream& table, const char* name, int directory);
int openTable(TableStream& table, const char* name);
// Sets up `table` on the bytes of a table file compiled into the program.
int openBuiltinTable(TableStream& table, const char* name, EmbeddedFile file);
// Closes the file, if any; errors of closing an input file are of no concern.
void closeTable(TableStream& table);

// The end-of-file mark: every read after the end of the file gives it, and a
// 0x1A inside the file counts as the end and is not consumed.
inline constexpr char TableEndMark = 0x1A;

// Reads one character. After the end of the file, and after a failed read
// (table.error then holds its errno), the result is TableEndMark.
char readTableChar(TableStream& table);

// Results of readTableRecord.
inline constexpr int TABLE_RECORD_OK = 0;
inline constexpr int TABLE_BAD_BYTE = -1;    // two characters that are not both hex digits
inline constexpr int TABLE_READ_ERROR = -2;  // the system refused a read

struct TableRecordResult {
    int byteIndex = -1;    // TABLE_BAD_BYTE: the block byte that failed, 0 ..
    char badText[4] = {};  // TABLE_BAD_BYTE: "$" and the two characters read, NUL
    int error = 0;         // TABLE_READ_ERROR: the errno of the failed read
};

// Reads one record at the stream's position: keyLen / 4 characters taken as
// they stand into keyText (then a NUL; keyText holds keyLen / 4 + 1
// characters), then for each of the blockLen / 8 bytes one separator that is
// never examined and two hexadecimal digits of either case, high digit first,
// into block; then skips the rest of the line, up to and including the next CR
// and one LF right after it (the end of the file also ends the skip; an LF
// without a CR does not).
// keyLen must be at most 256 and blockLen at most 256 (no caller passes more).
// Returns TABLE_RECORD_OK; TABLE_BAD_BYTE at the first byte whose characters
// are not both hexadecimal digits (a record cut short by the end of the file
// meets the end-of-file mark, which is no digit), with result.byteIndex and
// result.badText filled in, block bytes before it written and the rest of the
// line not skipped; TABLE_READ_ERROR when a read failed before the record was
// complete, with result.error set. After a failure keyText holds the
// characters read (end-of-file marks in place of the missing ones).
int readTableRecord(TableStream& table, std::int32_t keyLen, std::int32_t blockLen, char* keyText,
                    std::uint8_t* block, TableRecordResult& result);

}  // namespace rijndael
