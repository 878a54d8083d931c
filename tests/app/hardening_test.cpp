// The program of a hardened optimised build (every build type but Debug, with
// RIJNDAEL_HARDENING and RIJNDAEL_PIE on: what the release preset, a plain
// Release and the Debian package get) carries Debian's hardening, read from
// its ELF file as `readelf -h -l -d --dyn-syms` shows it: a position-independent
// executable (type DYN with an interpreter and the PIE flag), relocations made
// read-only after start-up (GNU_RELRO, BIND_NOW), the stack protector
// (__stack_chk_fail) and the fortified C library calls (__*_chk). A build that
// lost a flag (a preset that overrides the compiler or linker flags, a changed
// option) still links and runs; only this test sees it.
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"

namespace rijndael::test {
namespace {

// What the checks need of a 64-bit ELF file, read from its bytes.
struct ElfFacts {
    std::string error;  // empty when the file was read
    Elf64_Half type = ET_NONE;
    bool interpreter = false;
    bool relro = false;
    bool bindNow = false;
    bool pieFlag = false;
    std::vector<std::string> undefinedSymbols;
};

template <typename T>
bool readAt(const std::string& bytes, std::uint64_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

void readDynamicEntries(const std::string& bytes, const Elf64_Phdr& dynamic, ElfFacts& facts) {
    for (std::uint64_t at = dynamic.p_offset; at + sizeof(Elf64_Dyn) <= dynamic.p_offset + dynamic.p_filesz;
         at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry{};
        if (!readAt(bytes, at, entry) || entry.d_tag == DT_NULL) return;
        if (entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW) != 0) facts.bindNow = true;
        if (entry.d_tag == DT_BIND_NOW) facts.bindNow = true;
        if (entry.d_tag == DT_FLAGS_1) {
            if ((entry.d_un.d_val & DF_1_NOW) != 0) facts.bindNow = true;
            if ((entry.d_un.d_val & DF_1_PIE) != 0) facts.pieFlag = true;
        }
    }
}

// The names of .dynsym's undefined symbols, from the section headers.
void readUndefinedSymbols(const std::string& bytes, const Elf64_Ehdr& header, ElfFacts& facts) {
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!readAt(bytes, header.e_shoff + i * header.e_shentsize, sections[i])) return;
    for (const Elf64_Shdr& symbols : sections) {
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= sections.size()) continue;
        const Elf64_Shdr& names = sections[symbols.sh_link];
        for (std::uint64_t at = symbols.sh_offset;
             at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!readAt(bytes, at, symbol) || symbol.st_shndx != SHN_UNDEF || symbol.st_name >= names.sh_size)
                continue;
            const std::uint64_t start = names.sh_offset + symbol.st_name;
            if (start >= bytes.size()) continue;
            facts.undefinedSymbols.emplace_back(bytes.c_str() +
                                                start);  // the string table ends each name with NUL
        }
    }
}

ElfFacts readElf(const std::string& path) {
    ElfFacts facts;
    const std::string bytes = readFile(path);
    Elf64_Ehdr header{};
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        facts.error = path + " is no ELF file";
        return facts;
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS64) {
        facts.error = path + " is no 64-bit ELF file";
        return facts;
    }
    facts.type = header.e_type;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (!readAt(bytes, header.e_phoff + i * header.e_phentsize, segment)) break;
        if (segment.p_type == PT_INTERP) facts.interpreter = true;
        if (segment.p_type == PT_GNU_RELRO) facts.relro = true;
        if (segment.p_type == PT_DYNAMIC) readDynamicEntries(bytes, segment, facts);
    }
    readUndefinedSymbols(bytes, header, facts);
    return facts;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Hardening, TheProgramOfAnOptimisedBuildIsAHardenedPositionIndependentExecutable) {
    if (!RIJNDAEL_HARDENED_BUILD)
        GTEST_SKIP() << "not a hardened optimised build (Debug, or hardening or PIE off)";
    const ElfFacts facts = readElf(RIJNDAEL_PROGRAM);
    ASSERT_EQ(facts.error, "");

    EXPECT_EQ(facts.type, ET_DYN) << "ELF type DYN: position-independent";
    EXPECT_TRUE(facts.interpreter) << "an interpreter: a program, not a shared library";
    EXPECT_TRUE(facts.pieFlag) << "FLAGS_1 PIE";
    EXPECT_TRUE(facts.relro) << "a GNU_RELRO segment (-z relro)";
    EXPECT_TRUE(facts.bindNow) << "BIND_NOW (-z now): every symbol bound at start-up, then read-only";

    bool stackProtector = false;
    std::vector<std::string> fortified;
    for (const std::string& name : facts.undefinedSymbols) {
        if (name == "__stack_chk_fail")
            stackProtector = true;
        else if (name.rfind("__", 0) == 0 && endsWith(name, "_chk"))
            fortified.push_back(name);
    }
    EXPECT_TRUE(stackProtector) << "__stack_chk_fail: -fstack-protector-strong";
    EXPECT_FALSE(fortified.empty()) << "no __*_chk call: -D_FORTIFY_SOURCE=2";
}

}  // namespace
}  // namespace rijndael::test
