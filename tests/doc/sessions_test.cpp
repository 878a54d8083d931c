// The sessions of the documentation (README.md, doc/*.md), run: each block
// of lines that opens with `$ ` is a session, its `$ ` lines commands and the
// lines after each the output the command must give. A session runs in a
// fresh directory after the set-up of its entry in the table below; every
// command goes through /bin/sh with the built program first on PATH as
// `rijndael-vectors`, standard error after standard output as a terminal
// shows them, and `$?` is the exit code of the command before. Elapsed
// times, drawn seeds, dates and absolute paths are masked on both sides.
//
// A session without an entry fails the test, and so does an entry whose
// session is gone: a new session gets its set-up here, so that the
// documentation cannot drift from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/launcher.h"
#include "tests/support/published_vectors.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;

// ---- The table --------------------------------------------------------------------

enum class Needs { Nothing, PublishedVectors, Valgrind };

struct Entry {
    std::string firstCommand;  // the session's first line after "$ ", as written
    std::string setUp;         // shell commands run first in the session's directory
    Needs needs = Needs::Nothing;
};

// The set-up scripts see SETS (below), FULL_RUN (the files of the one whole run) and the
// plug-ins: BUILTIN_PLUGIN (the project's cipher), AES_PLUGIN (libcrypto,
// no round states), SBOX_WRONG_PLUGIN (two S-box entries swapped, with round
// states), OLD_VERSION_PLUGIN (a descriptor of a version the program does not read).
// SETS holds set/ and vs/ of the README's cavp and acvp sessions, written
// once for all the sessions that start from them.
const std::string SetsWritten =
    "rijndael-vectors cavp -o set -b 128 -b 192 --seed 2026 --requests >/dev/null\n"
    "rijndael-vectors acvp -o vs -b 128 -b 256 --seed 7 >/dev/null\n";
const std::string SetAndVectorSet = "cp -R \"$SETS/set\" \"$SETS/vs\" .\n";

const std::vector<Entry>& sessionTable() {
    static const std::vector<Entry> table = {
        // README, Checking report files: one CT changed, ecb_iv.txt with LF
        // line ends, ecb_e_m.txt cut inside line 3901, a key digit changed.
        {"rijndael-vectors check .",
         "for f in \"$FULL_RUN\"/ecb_*.txt \"$FULL_RUN\"/cbc_*.txt; do cp \"$f\" .; done\n"
         "sed -i '602s/EA\\r$/00\\r/' ecb_vk.txt\n"
         "sed -i 's/\\r$//' ecb_iv.txt\n"
         "head -n 3900 \"$FULL_RUN/ecb_e_m.txt\" > ecb_e_m.txt\n"
         "sed -n 3901p \"$FULL_RUN/ecb_e_m.txt\" | head -c 10 >> ecb_e_m.txt\n"
         "sed -i '4927s/F\\r$/0\\r/' cbc_d_m.txt\n"},
        // README, Validation test files.
        {"rijndael-vectors cavp -o set -b 128 -b 192 --seed 2026 --requests", ""},
        {"rijndael-vectors acvp -o vs -b 128 -b 256 --seed 7", ""},
        {"rijndael-vectors respond set/ECBMCT128.req -o answers", SetAndVectorSet},
        {"rijndael-vectors respond cfb.req set/ECBVarKey128.req -o more",
         SetAndVectorSet + "printf '# AESVS MMT test data for CFB128\\n' > cfb.req\n"},
        // The prompt holds groups of 256-bit blocks: a plug-in of every pair.
        {"rijndael-vectors respond set/CBCMCT192.req vs/ACVP-AES-CBC-prompt.json -o mine --cipher ./my_aes.so",
         SetAndVectorSet + "cp \"$BUILTIN_PLUGIN\" my_aes.so\n"},
        // A key of the chain typed wrong, and a response with one digit wrong.
        {"rijndael-vectors check theirs.rsp",
         SetAndVectorSet + "sed '222s/KEY = dc/KEY = fc/' set/ECBMCT128.rsp > theirs.rsp\n" +
             "sed 's/\"0E7A80AF010D0628CE53B6ECA28EDC32\"/\"007A80AF010D0628CE53B6ECA28EDC32\"/' "
             "vs/ACVP-AES-CBC-expected.json > theirs.json\n",
         Needs::PublishedVectors},
        // README, Test your own implementation.
        {"rijndael-vectors test my_rijndael.so -b 128 -f ecb_tbl -f ecb_iv -f cbc_d_m",
         "cp \"$BUILTIN_PLUGIN\" my_rijndael.so\n"},
        {"rijndael-vectors test my_broken.so -f ecb_tbl -k 128 -b 128 --random 0",
         "cp \"$SBOX_WRONG_PLUGIN\" my_broken.so\n"},
        {"rijndael-vectors test ./sbox_wrong.so --rsp "
         "/usr/lib/python3/dist-packages/cryptography_vectors/ciphers/AES/ECB/ECBVarTxt128.rsp",
         "cp \"$SBOX_WRONG_PLUGIN\" sbox_wrong.so\n", Needs::PublishedVectors},
        {"rijndael-vectors test ./new.so", "cp \"$OLD_VERSION_PLUGIN\" new.so\n"},
        // doc/diagnosis.md: the same S-box fault, diagnosed.
        {"rijndael-vectors test my_broken.so -f ecb_vk -k 256 -b 128 --first-failure --random 0",
         "cp \"$SBOX_WRONG_PLUGIN\" my_broken.so\n"},
        // README, leaks: the deterministic method, which needs valgrind.
        {"rijndael-vectors leaks builtin_cipher.so -k 128 -b 128",
         "cp \"$BUILTIN_PLUGIN\" builtin_cipher.so\n", Needs::Valgrind},
        {"rijndael-vectors --cipher aes_block_function.so --builtin-tables --no-wait -q",
         "cp \"$AES_PLUGIN\" aes_block_function.so\n"},
    };
    return table;
}

// ---- Sessions as the documentation writes them ------------------------------------------

struct Command {
    int line = 0;
    std::string text;
    std::vector<std::string> output;
};

struct Session {
    std::string where;  // "README.md:428"
    std::vector<Command> commands;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

std::size_t indentOf(const std::string& line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? line.size() : at;
}

// The sessions of one Markdown file: an indented code block, or a fenced
// one, whose first line opens with "$ ".
std::vector<Session> sessionsOf(const std::string& name, const std::string& text) {
    const std::vector<std::string> lines = linesOf(text);
    std::vector<Session> sessions;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::size_t indent = indentOf(line);
        std::size_t first = k;
        std::size_t end = k;  // one past the block's last line
        std::size_t strip = 0;
        if (startsWith(line.substr(indent), "```")) {
            std::size_t close = k + 1;
            while (close < lines.size() && !startsWith(lines[close].substr(indentOf(lines[close])), "```")) {
                ++close;
            }
            const bool session = k + 1 < close && startsWith(lines[k + 1].substr(indent), "$ ");
            first = k + 1;
            end = session ? close : first;
            strip = indent;
            k = close;
        } else if (indent >= 4 && startsWith(line.substr(4), "$ ") && (k == 0 || lines[k - 1].empty())) {
            strip = 4;
            end = k + 1;
            // Empty lines belong to the block when an indented line follows.
            for (std::size_t j = k + 1; j < lines.size(); ++j) {
                if (!lines[j].empty() && indentOf(lines[j]) < 4) break;
                if (!lines[j].empty()) end = j + 1;
            }
            k = end - 1;
        }
        if (end == first) continue;
        Session session{name + ":" + std::to_string(first + 1), {}};
        for (std::size_t j = first; j < end; ++j) {
            const std::string content = lines[j].size() > strip ? lines[j].substr(strip) : "";
            if (startsWith(content, "$ ")) {
                session.commands.push_back({static_cast<int>(j + 1), content.substr(2), {}});
                // A command continued on the next line.
                while (!session.commands.back().text.empty() && session.commands.back().text.back() == '\\' &&
                       j + 1 < end) {
                    ++j;
                    std::string& text = session.commands.back().text;
                    text += '\n';
                    text.append(lines[j], std::min(strip, lines[j].size()));
                }
            } else {
                session.commands.back().output.push_back(content);
            }
        }
        sessions.push_back(std::move(session));
    }
    return sessions;
}

std::vector<Session> documentedSessions() {
    const fs::path source = RIJNDAEL_SOURCE_DIR;
    std::vector<fs::path> files{source / "README.md"};
    std::vector<fs::path> docs;
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "doc")) {
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    }
    std::sort(docs.begin(), docs.end());
    files.insert(files.end(), docs.begin(), docs.end());
    std::vector<Session> all;
    for (const fs::path& file : files) {
        const std::vector<Session> some =
            sessionsOf(fs::relative(file, source).string(), test::readFile(file.string()));
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// ---- Running them ----------------------------------------------------------------------

// Built piece by piece: GCC 12 at -O3 warns of string::replace in place
// (-Wrestrict).
std::string replacedAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t at; (at = text.find(from, done)) != std::string::npos; done = at + from.size()) {
        out.append(text, done, at - done);
        out += to;
    }
    out.append(text, done, std::string::npos);
    return out;
}

// What may differ from run to run, on both sides alike.
std::string masked(std::string text, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        text = replacedAll(replacedAll(text, path + '/', ""), path, ".");
    }
    text = std::regex_replace(text, std::regex("\r\n"), "\n");
    text = std::regex_replace(text, std::regex(R"(\(\d\d:\d\d:\d\d\))"), "(ELAPSED)");
    text = std::regex_replace(text, std::regex(R"(seed \d+ \(repeat with --seed \d+\))"),
                              "seed SEED (repeat with --seed SEED)");
    text = std::regex_replace(
        text, std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})"), "DATE");
    return text;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

test::Outcome shell(const std::string& script, const std::string& directory, const std::string& bin,
                    const std::string& sets) {
    test::Launch launch{"/bin/sh", {"-c", script}};
    launch.workingDirectory = directory;
    const char* path = std::getenv("PATH");
    launch.setEnvironment = {"PATH=" + bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                             "SETS=" + sets,
                             std::string("FULL_RUN=") + RIJNDAEL_FULL_RUN_DIR,
                             std::string("BUILTIN_PLUGIN=") + RIJNDAEL_BUILTIN_PLUGIN,
                             std::string("AES_PLUGIN=") + RIJNDAEL_AES_PLUGIN,
                             std::string("SBOX_WRONG_PLUGIN=") + RIJNDAEL_SBOX_WRONG_PLUGIN,
                             std::string("OLD_VERSION_PLUGIN=") + RIJNDAEL_OLD_VERSION_PLUGIN,
                             "LC_ALL=C"};
    launch.timeout = std::chrono::seconds(300);
    return test::run(launch);
}

const Entry* entryOf(const Session& session) {
    for (const Entry& entry : sessionTable()) {
        if (entry.firstCommand == session.commands.front().text) return &entry;
    }
    return nullptr;
}

TEST(DocumentedSessions, EverySessionHasItsSetUpAndGivesWhatItShows) {
    const std::vector<Session> sessions = documentedSessions();
    ASSERT_FALSE(sessions.empty());
    // Every entry's session is still there.
    for (const Entry& entry : sessionTable()) {
        bool found = false;
        for (const Session& session : sessions)
            found = found || session.commands.front().text == entry.firstCommand;
        EXPECT_TRUE(found) << "the table of " << __FILE__
                           << " has an entry for a session that no document has: $ " << entry.firstCommand;
    }

    test::TempDir bin("doc-sessions-bin");
    ASSERT_FALSE(bin.path().empty());
    fs::create_symlink(RIJNDAEL_PROGRAM, bin.file("rijndael-vectors"));
    test::TempDir sets("doc-sessions-sets");
    ASSERT_FALSE(sets.path().empty());
    const test::Outcome written = shell("set -e\n" + SetsWritten, sets.path(), bin.path(), sets.path());
    ASSERT_EQ(written.exitCode, 0) << written.describe();
    const bool published = !test::publishedAesDirectory().empty();
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.where + ": $ " + session.commands.front().text);
        const Entry* entry = entryOf(session);
        if (entry == nullptr) {
            ADD_FAILURE() << session.where << ": a session with no entry in the table of " << __FILE__
                          << ": add one with its set-up (files, plug-ins under the names it uses)";
            continue;
        }
        if (entry->needs == Needs::PublishedVectors && !published) {
            std::printf("%s: not run: %s\n", session.where.c_str(), test::publishedAesMissing().c_str());
            continue;
        }
        if (entry->needs == Needs::Valgrind && !fs::exists("/usr/bin/valgrind")) {
            std::printf("%s: not run: valgrind is not installed\n", session.where.c_str());
            continue;
        }
        test::TempDir dir("doc-session");
        ASSERT_FALSE(dir.path().empty());
        if (!entry->setUp.empty()) {
            const test::Outcome setUp = shell("set -e\n" + entry->setUp, dir.path(), bin.path(), sets.path());
            ASSERT_EQ(setUp.exitCode, 0) << "set-up: " << setUp.describe() << setUp.out;
        }
        const std::vector<std::string> paths{dir.path(), bin.path(),
                                             fs::path(RIJNDAEL_PROGRAM).parent_path()};
        int last = 0;
        for (const Command& command : session.commands) {
            SCOPED_TRACE("line " + std::to_string(command.line) + ": $ " + command.text);
            const test::Outcome outcome =
                shell("exec 2>&1\n(exit " + std::to_string(last) + ")\n" + command.text, dir.path(),
                      bin.path(), sets.path());
            ASSERT_TRUE(outcome.exited) << outcome.describe();
            last = outcome.exitCode;
            EXPECT_EQ(masked(outcome.out, paths), masked(joined(command.output), paths));
        }
    }
}

}  // namespace
}  // namespace rijndael
