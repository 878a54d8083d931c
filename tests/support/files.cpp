/*
 * Carries whole files and directory trees into strings and maps in binary mode, so that tests can
 * compare them byte for byte. Both directory listings read contents through readFile and key them
 * by name in a sorted map, so the order in which the file system yields entries does not matter.
 * TempDir makes its directory in the constructor and clears it away in the destructor. The path
 * helpers build on one another, from dataTable down to sourceFile.
 */
#include "tests/support/files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rijndael::test {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> splitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each step skips the two bytes of the CR LF: "a\r\nb" gives "a" and "b", and an empty text
    // still gives one empty piece.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
        lines.emplace_back(text.substr(start, end - start));
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

bool onlyCrLfLineEnds(std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) return false;
        // In "\r\r\n" the first CR fails here, since another CR follows it.
        if (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')) return false;
    }
    return true;
}

std::map<std::string, std::string> filesIn(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? readFile(entry.path().string()) : "(not a file)";
    }
    return files;
}

std::map<std::string, std::string> filesBelow(const std::string& directory) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        // A link to a directory counts as "<dir>" too, but the iterator does not descend into it
        // by default.
        entries[name] = entry.is_directory() ? "<dir>" : readFile(entry.path().string());
    }
    return entries;
}

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string.
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Entries a test made unreadable or unwritable are opened up again first,
    // so that the removal does not stop at them when not run as the superuser.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Changing permissions follows a link and would alter its target, perhaps outside this
        // directory. A real directory is opened up before the increment that descends into it.
        if (!it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return path_ + "/" + name;
}

std::string sourceFile(const std::string& relative) {
    return std::string(RIJNDAEL_SOURCE_DIR) + "/" + relative;
}

std::string dataFile(const std::string& name) {
    return sourceFile("data/" + name);
}

std::string dataTable(int keyLen) {
    return readFile(dataFile("table." + std::to_string(keyLen)));
}

}  // namespace rijndael::test
