// Files as bytes, report text split at CR LF, and a fresh temporary directory
// for each test that writes files.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rijndael::test {

// The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Creates or truncates the file and writes `bytes` as they are.
void writeFile(const std::string& path, std::string_view bytes);

// The text split at every CR LF; the piece after the last CR LF comes last
// (empty when the text ends with CR LF).
std::vector<std::string> splitCrLf(std::string_view text);

// True when every LF is preceded by CR and every CR is followed by LF.
bool onlyCrLfLineEnds(std::string_view text);

// Every entry directly in `directory` by name, with the bytes of each regular
// file and "(not a file)" for anything else.
std::map<std::string, std::string> filesIn(const std::string& directory);

// Every path below `directory`, relative to it, with the bytes of each file
// and "<dir>" for a directory: equal maps before and after a run mean that it
// created or changed nothing there.
std::map<std::string, std::string> filesBelow(const std::string& directory);

// A new directory under /tmp, removed with everything in it when the object
// goes. path() is empty when the directory could not be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "rijndael-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// <source tree>/<relative>: where a runner finds the vector files beside it.
std::string sourceFile(const std::string& relative);

// data/<name> of the source tree: the committed table files and vectors.
std::string dataFile(const std::string& name);

// data/table.<keyLen>, the table file a run reads by default.
std::string dataTable(int keyLen);

}  // namespace rijndael::test
