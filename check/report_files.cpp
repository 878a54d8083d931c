/*
 * Resolves a path to the entries to check and loads the bytes of one of them. filesOfPath looks at
 * names with stat and opens nothing. A path that is no directory becomes the single entry, while
 * in a directory each report name is tried in each known format through takeEntry, which appends
 * what it finds to the shared PathFiles. readReportFile then opens an entry and reads it up to the
 * size limit.
 */
#include "check/report_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "messages/messages.h"
#include "records/report_set.h"

namespace rijndael::check {

namespace {

const char* kindOfEntry(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// Looks at the entry `name` of a directory without opening it. False when
// there is nothing of that name; otherwise it is an entry, to read or not.
bool takeEntry(const std::string& name, PathFiles& out) {
    // stat follows symbolic links, so a link to a regular file counts as one, and a link to a FIFO
    // is described as a FIFO.
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            out.entries.push_back({name, {}});
        } else {
            out.entries.push_back(
                {name, std::string(kindOfEntry(info.st_mode)) + ", not a regular file: not read"});
        }
        return true;
    }
    // Saved at once, since the lstat below may overwrite errno.
    const int error = errno;
    if (error == ENOENT) {
        struct stat link {};
        // ENOENT from stat fits both an absent name and a dangling link. lstat looks at the link
        // itself and tells them apart.
        if (::lstat(name.c_str(), &link) != 0) {
            return false;
        }
        out.entries.push_back({name, "a symbolic link to a file that does not exist"});
        return true;
    }
    out.entries.push_back({name, std::strerror(error)});
    return true;
}

}  // namespace

PathFiles filesOfPath(const std::string& path) {
    PathFiles out;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        out.error = "cannot read: " + failedCall(errno);
        return out;
    }
    if (!S_ISDIR(info.st_mode)) {
        out.entries.push_back({path, {}});
        return out;
    }
    // Without search permission every entry looks absent or unreadable; the
    // directory itself is what is wrong, so say that once.
    const std::string slashed = path.back() == '/' ? path : path + "/";
    // stat of the directory succeeds without search permission on it; looking up "." inside it
    // does not.
    if (struct stat self{}; ::stat((slashed + ".").c_str(), &self) != 0) {
        out.error = std::string("cannot search the directory: ") + std::strerror(errno);
        return out;
    }
    // Files of the current directory are named as they stand, like a shell's *.txt.
    const std::string prefix = path == "." ? std::string() : slashed;
    bool any = false;
    const std::span<const FormatEntry> formats = reportFormats();
    out.filesPerFormat.assign(formats.size(), 0);
    for (const ReportFile& file : ReportFiles) {
        bool hasForm = false;
        for (std::size_t f = 0; f < formats.size(); ++f) {
            if (takeEntry(prefix + reportFileName(file, formats[f].format), out)) {
                hasForm = true;
                // back() is the entry takeEntry has just appended. A FIFO named ecb_vk.txt sets
                // hasForm, so the report is not missing, but adds 0 to the count.
                out.filesPerFormat[f] += out.entries.back().whyNotRead.empty() ? 1 : 0;
            }
        }
        if (!hasForm) {
            out.missing.emplace_back(file.name);
        }
        any = any || hasForm;
    }
    if (!any) {
        out.missing.clear();
        out.error = "a directory that holds no report file (";
        for (int k = 0; k < ReportFileCount; ++k) {
            out.error += std::string(k == 0 ? "" : ", ") + ReportFiles[k].name;
        }
        out.error += ")";
    }
    return out;
}

bool readReportFile(const std::string& path, std::string& bytes, std::string& error) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot read: " + failedCall(errno);
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        // Tested before the append, so `bytes` stays within the limit; a file of exactly
        // MaxReportBytes still passes.
        if (bytes.size() + got > MaxReportBytes) {
            error =
                "larger than " + std::to_string(MaxReportBytes >> 20) + " MiB, far larger than any report";
            return false;
        }
        bytes.append(buffer, got);
        // A short read means the end or an error; ferror after the loop decides which.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        error = "cannot read: " + failedCall(errno);
        return false;
    }
    return true;
}

}  // namespace rijndael::check
