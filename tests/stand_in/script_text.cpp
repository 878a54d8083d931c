// The text form of a stand-in script, as the environment gives it to the
// test-only executable.
#include <cstdlib>
#include <sstream>

#include "tests/stand_in/stand_in_cipher.h"

namespace rijndael::stand_in {

namespace {

// Takes a decimal number that fills the whole text. Empty text is refused first, because strtol
// would stop at once on the terminating NUL and it would pass as 0. A sign is accepted, which
// result codes such as -5 need, so callers check the range themselves.
bool parseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

// The name must match exactly, case included; call is left as it was when none does.
bool parseCall(const std::string& name, Call& call) {
    const struct {
        const char* name;
        Call call;
    } calls[] = {{"makeKey", Call::MakeKey},
                 {"cipherInit", Call::CipherInit},
                 {"blockEncrypt", Call::BlockEncrypt},
                 {"blockDecrypt", Call::BlockDecrypt},
                 {"blockRounds", Call::BlockRounds}};
    for (const auto& c : calls) {
        if (name == c.name) {
            call = c.call;
            return true;
        }
    }
    return false;
}

// <call>[#<at>][/key=<bits>][/in-place][/cbc]:return=<code> or :spoil=<byte>|all
bool parseFault(const std::string& word, Fault& fault, std::string& error) {
    // Set in advance so that the failing returns below share it. It is still set after a success,
    // so error has a meaning only when false is returned.
    error = "cannot read the fault '" + word + "'";
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos) return false;
    std::string selector = word.substr(0, colon);
    const std::string effect = word.substr(colon + 1);

    std::string conditions;
    // The conditions are cut off before the number is looked for. "blockEncrypt#3/key=128" leaves
    // "/key=128" here, then 3 as the call number, then the bare name.
    if (const std::size_t slash = selector.find('/'); slash != std::string::npos) {
        conditions = selector.substr(slash);
        selector.erase(slash);
    }
    long number = 0;
    if (const std::size_t hash = selector.find('#'); hash != std::string::npos) {
        // Numbers start at 1, since faultFor reads 0 as every call.
        if (!parseNumber(selector.substr(hash + 1), number) || number < 1) return false;
        fault.at = number;
        selector.erase(hash);
    }
    if (!parseCall(selector, fault.call)) return false;
    std::istringstream parts(conditions);
    for (std::string part; std::getline(parts, part, '/');) {
        // The leading slash makes the first part empty.
        if (part.empty()) continue;
        if (part == "in-place") {
            fault.inPlaceOnly = true;
        } else if (part == "cbc") {
            fault.cbcOnly = true;
        } else if (part.rfind("key=", 0) == 0 && parseNumber(part.substr(4), number)) {
            fault.keyLen = static_cast<std::int32_t>(number);
        } else {
            return false;
        }
    }
    if (effect.rfind("return=", 0) == 0 && parseNumber(effect.substr(7), number)) {
        fault.result = static_cast<std::int32_t>(number);
        return true;
    }
    // makeKey and cipherInit write no output block, so they can be given a result but not a
    // spoiled byte.
    const bool blockCall = fault.call != Call::MakeKey && fault.call != Call::CipherInit;
    if (effect.rfind("spoil=", 0) == 0 && blockCall) {
        fault.spoil = true;
        if (effect == "spoil=all") return true;
        // Negative positions are refused because spoil() takes them to mean all bytes.
        if (parseNumber(effect.substr(6), number) && number >= 0) {
            fault.spoiledByte = static_cast<int>(number);
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseScript(const std::string& text, Script& script, std::string& error) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word)) {
        error = "no cipher named";
        return false;
    }
    if (word == "xor") {
        script.cipher = Cipher::Xor;
    } else if (word == "xor-wide") {
        script.cipher = Cipher::XorWide;
    } else if (word == "add-one") {
        script.cipher = Cipher::AddOne;
    } else if (word == "reference") {
        script.cipher = Cipher::Reference;
    } else {
        error = "unknown cipher '" + word + "'";
        return false;
    }
    // Faults left in a reused script are dropped. New ones keep their order in the text, which
    // matters because faultFor takes the first match.
    script.faults.clear();
    while (words >> word) {
        Fault fault;
        if (!parseFault(word, fault, error)) return false;
        script.faults.push_back(fault);
    }
    return true;
}

}  // namespace rijndael::stand_in
