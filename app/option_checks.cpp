// Option values are checked here rather than left to the run so that a usage
// error leaves every file as it was: the run would create reports before
// meeting a bad directory.
#include "app/option_checks.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace rijndael {

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

}  // namespace

std::string checkOutputDir(const std::string& path) {
    if (path.empty()) {
        return "an empty path names no directory";
    }
    // The nearest part of the path that exists decides; a missing part below
    // it is what the run creates.
    fs::path part(path);
    for (;;) {
        std::error_code error;
        const fs::file_status status = fs::status(part, error);
        if (fs::is_directory(status)) {
            return "";
        }
        if (fs::exists(status)) {
            if (part == fs::path(path)) {
                return quoted(path) + " exists and is no directory";
            }
            return quoted(path) + " lies under " + quoted(part.string()) + ", which is no directory";
        }
        if (status.type() != fs::file_type::not_found) {
            // Not even its kind can be seen (no search permission, say): the
            // run then fails to create the directory and names the reason.
            return "";
        }
        if (fs::is_symlink(fs::symlink_status(part, error))) {
            return quoted(part.string()) + " is a link to nothing";
        }
        const fs::path parent = part.parent_path();
        if (parent.empty() || parent == part) {
            return "";
        }
        part = parent;
    }
}

std::string checkTablesDir(const std::string& path) {
    if (path.empty()) {
        return "an empty path names no directory";
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) {
        return "";
    }
    if (fs::exists(status)) {
        return quoted(path) + " is no directory";
    }
    return "no directory " + quoted(path);
}

std::string checkReportPath(const std::string& path) {
    return path.empty() ? "an empty path names no file or directory" : "";
}

std::string checkCount(const std::string& text, int minimum) {
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return quoted(text) + " is not a whole number";
        }
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return quoted(text) + " is too large";
        }
    }
    if (text.empty()) {
        return "an empty text is not a whole number";
    }
    if (value < minimum) {
        return quoted(text) + " is less than " + std::to_string(minimum);
    }
    return "";
}

std::string checkSeed(const std::string& text) {
    if (text.empty()) {
        return "an empty text is not a whole number";
    }
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        return quoted(text) + " is not a whole number";
    }
    const std::size_t digits =
        text.find_first_not_of('0') == std::string::npos ? 1 : text.size() - text.find_first_not_of('0');
    if (digits > 20 || (digits == 20 && text.substr(text.size() - 20) > "18446744073709551615")) {
        return quoted(text) + " is larger than 2^64 - 1, the largest seed";
    }
    return "";
}

std::string checkReportName(const std::string& text) {
    for (const char* name :
         {"ecb_vk", "ecb_vt", "ecb_tbl", "ecb_iv", "ecb_e_m", "ecb_d_m", "cbc_e_m", "cbc_d_m"}) {
        if (text == name || text == std::string(name) + ".txt") {
            return "";
        }
    }
    return quoted(text) + " is none of the eight report files (ecb_vk.txt ... cbc_d_m.txt)";
}

std::string checkPluginPath(const std::string& path) {
    return path.empty() ? "an empty path names no plug-in" : "";
}

std::string checkFilePath(const std::string& path) {
    return path.empty() ? "an empty path names no file" : "";
}

std::string checkBlockBits(const std::string& text) {
    if (text == "128" || text == "192" || text == "256") {
        return "";
    }
    return quoted(text) + " is not 128, 192 or 256";
}

}  // namespace rijndael
