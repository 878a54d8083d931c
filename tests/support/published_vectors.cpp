/*
 * Locates the published response files on disk and parses them into sections of records. The
 * directory comes from the environment or a default, and when it does not exist the file list is
 * empty instead of an error. Reading one file is independent of that search and works on whatever
 * path it is given.
 */
#include "tests/support/published_vectors.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rijndael::test {

namespace {

const char* const DefaultDirectory = "/usr/lib/python3/dist-packages/cryptography_vectors/ciphers/AES";

std::string configuredDirectory() {
    const char* override = std::getenv("RIJNDAEL_PUBLISHED_AES");
    return override != nullptr && override[0] != '\0' ? override : DefaultDirectory;
}

}  // namespace

std::string publishedAesDirectory() {
    const std::string directory = configuredDirectory();
    std::error_code error;
    // The error_code overload turns a failed lookup into false, so it ends as "" and not as an
    // exception.
    return std::filesystem::is_directory(directory, error) ? directory : std::string();
}

std::string publishedAesMissing() {
    // Names the configured path, since publishedAesDirectory() is empty just when this message is
    // wanted.
    return configuredDirectory() +
           " is not installed (package python3-cryptography-vectors): the test needs the "
           "published response files";
}

std::vector<std::string> publishedRspFiles() {
    std::vector<std::string> files;
    const std::string directory = publishedAesDirectory();
    if (directory.empty()) {
        return files;
    }
    for (const char* mode : {"ECB", "CBC"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory + "/" + mode, error)) {
            if (entry.path().extension() == ".rsp") {
                files.push_back(entry.path().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

PublishedFile readPublishedFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    PublishedFile file;
    // Points into a std::map, whose elements stay put when later sections are added.
    std::vector<PublishedRecord>* section = nullptr;
    bool open = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            open = false;
        } else if (line[0] == '#') {
            continue;
        } else if (line[0] == '[' && line.back() == ']') {
            section = &file.sections[line.substr(1, line.size() - 2)];
            open = false;
        } else if (const std::size_t eq = line.find(" = "); eq != std::string::npos && section != nullptr) {
            // A record starts at its first field, so repeated blank lines add no empty ones. A "#"
            // line does not end a record.
            if (!open) {
                section->emplace_back();
                open = true;
            }
            section->back().fields[line.substr(0, eq)] = line.substr(eq + 3);
        }
    }
    return file;
}

}  // namespace rijndael::test
