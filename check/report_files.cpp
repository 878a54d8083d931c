#include "check/report_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "records/report_set.h"

namespace rijndael::check {

std::vector<std::string> filesOfPath(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return {};
    }
    if (!S_ISDIR(info.st_mode)) {
        return {path};
    }
    // Files of the current directory are named as they stand, like a shell's *.txt.
    const std::string prefix = path == "." ? std::string() : path.back() == '/' ? path : path + "/";
    std::vector<std::string> files;
    for (const ReportFile& file : ReportFiles) {
        const std::string name = prefix + file.name;
        struct stat entry {};
        if (::stat(name.c_str(), &entry) == 0) {
            files.push_back(name);
        }
    }
    if (files.empty()) {
        error = "a directory that holds no report file (";
        for (int k = 0; k < ReportFileCount; ++k) {
            error += std::string(k == 0 ? "" : ", ") + ReportFiles[k].name;
        }
        error += ")";
    }
    return files;
}

bool readReportFile(const std::string& path, std::string& bytes, std::string& error) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (bytes.size() + got > MaxReportBytes) {
            error = "larger than " + std::to_string(MaxReportBytes >> 20) + " MiB, far larger than any report";
            return false;
        }
        bytes.append(buffer, got);
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace rijndael::check
