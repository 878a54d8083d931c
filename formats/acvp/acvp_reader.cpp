/*
 * Reads a prompt or a response from JSON text into a VectorSet, refusing what it does not know
 * instead of passing over it. The bytes go through TreeBuilder, which makes the tree while
 * watching for duplicate members and deep nesting, and Reader then walks that tree from the set to
 * its groups and tests. An error in either stage becomes a Failure with a path, thrown up to
 * Reader::read, which turns it into a ReadResult. Prompts and responses share the outer walk and
 * part at the groups: a prompt's values are checked against the lengths its group declares, a
 * response's are not.
 */
#include "formats/acvp/acvp_reader.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cipher_api/cipher_api.h"
#include "text/escape.h"
#include "text/hex.h"

namespace rijndael::acvp {

namespace {

using nlohmann::json;

// A vector set with its session header in an array goes eight levels deep: array, set, testGroups,
// group, tests, test, resultsArray, entry. The rest is room for the session header, whose contents
// are not checked.
constexpr std::size_t MaxNesting = 16;

// The first error, at its path; reading stops there.
struct Failure {
    // Empty when the error concerns the document as a whole, as text that is not JSON does.
    std::string path;
    std::string text;
};

// At the top there is no leading dot: "" and "vsId" give "vsId", while "testGroups[0]" and "tgId"
// give "testGroups[0].tgId".
std::string member(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Text from the input is escaped before it goes into a message, so that control characters in it
// do not reach the output as they are.
std::string inQuotes(const std::string& text) {
    return "'" + escapedValue(text) + "'";
}

// The tree of a document built in one pass over the parser's events, with
// what a tree of nlohmann/json cannot tell: a member whose name its object
// has had already (the tree would keep the last value, and a reader that
// keeps the first would read another vector set), and nesting deeper than
// any vector set's, refused before a tree of it is built (megabytes of '['
// would make one of gigabytes). A duplicate member ends the reading, or
// with `keepFirst` is listed and skipped; the first stays.
class TreeBuilder {
public:
    explicit TreeBuilder(bool keepFirst) : keepFirst_(keepFirst) {}

    // The frames on the stack hold pointers into this tree, so it may not be moved away before
    // parsing has ended.
    json root;
    std::vector<Duplicate> duplicates;
    // Set by stop(), whose false return makes the parser give up; it has meaning when sax_parse
    // has returned false.
    Failure failure;

    // Each of these handlers answers one parser event, and returning true lets the parser go on.
    // Signed, unsigned and floating numbers stay distinct in the tree, which the integer checks of
    // Reader rely on.
    bool null() { return value(json()); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(json(v)); }
    bool string(json::string_t& v) { return value(json(std::move(v))); }
    // JSON text has no binary values; the parser's interface asks for the handler all the same.
    bool binary(json::binary_t&) { return stop("", "not JSON: a binary value"); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& name) {
        // Inside a skipped value names are not looked at, so a duplicate within a duplicate is not
        // listed separately.
        if (skipping_ > 0) {
            return true;
        }
        Frame& top = stack_.back();
        if (top.value->contains(name)) {
            if (!keepFirst_) {
                return stop(top.path, "duplicate member \"" + escapedValue(name) + "\"");
            }
            duplicates.push_back({member(top.path, escapedValue(name)), name});
            // The value arrives as the next event, where value() or open() uses up this mark.
            skipNext_ = true;
            return true;
        }
        // Creates the member as null and remembers its place; the next event fills it.
        slot_ = &(*top.value)[name];
        slotName_ = name;
        return true;
    }

    // The library's message can quote the input, so it is escaped like other echoed text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        return stop("", "not JSON: " + escapedValue(error.what()));
    }

private:
    struct Frame {
        // Points into `root`. An element's address in an array would change if the array grew, but
        // a parent gets no new element while a child's frame is above it.
        json* value;
        std::string path;
        // Counts an array's elements, plain values included, so that the object in [1, 2, {}] gets
        // index 2. Objects do not use it.
        std::size_t items = 0;
    };

    bool stop(const std::string& path, std::string text) {
        failure = {path, std::move(text)};
        return false;
    }

    // Where the next value goes; its path only for an array or object, the
    // one place a message may name.
    json* place(json v, std::string* path) {
        // With no array or object open, this is the document's outermost value.
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = stack_.back();
        // The path is made before the count goes up, so indices start at 0.
        if (top.value->is_array()) {
            if (path != nullptr) {
                *path = element(top.path, top.items);
            }
            ++top.items;
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        if (path != nullptr) {
            *path = member(top.path, escapedValue(slotName_));
        }
        *slot_ = std::move(v);
        return slot_;
    }

    bool value(json v) {
        // A plain value of a duplicate member ends here: std::exchange clears the mark, and the
        // member after it is read as usual.
        if (skipping_ > 0 || std::exchange(skipNext_, false)) {
            return true;
        }
        place(std::move(v), nullptr);
        return true;
    }

    bool open(json v) {
        // Skipped levels count as well, so deep nesting inside a duplicate member is refused like
        // any other. Sixteen may be open at once; the seventeenth is refused.
        if (stack_.size() + skipping_ >= MaxNesting) {
            return stop("", "arrays and objects nested deeper than " + std::to_string(MaxNesting) +
                                " levels, which no vector set is");
        }
        // A skipped array or object gets no frame, only a count. For a duplicate with the value
        // [[1], 2] the count goes 1, 2, back to 1 and to 0 at the last bracket, after which
        // building resumes.
        if (skipping_ > 0 || std::exchange(skipNext_, false)) {
            ++skipping_;
            return true;
        }
        std::string path;
        json* at = place(std::move(v), &path);
        stack_.push_back({at, std::move(path)});
        return true;
    }

    bool close() {
        // Mirrors open(): a skipped level was counted and not pushed, so popping here would remove
        // the frame of the object around it.
        if (skipping_ > 0) {
            --skipping_;
        } else {
            stack_.pop_back();
        }
        return true;
    }

    bool keepFirst_;
    std::vector<Frame> stack_;
    json* slot_ = nullptr;
    std::string slotName_;      // of the member whose value comes next
    std::size_t skipping_ = 0;  // open arrays and objects of a skipped value
    bool skipNext_ = false;     // the next value is a duplicate member's
};

// One walk for both kinds of file. `response_` decides whether a duplicate member is listed or
// ends the reading, and which of the two group readers is used.
class Reader {
public:
    explicit Reader(bool response) : response_(response) {}

    // No Failure or JSON exception leaves this function. After an error `ok` stays false and the
    // set may hold the groups read before it, so `ok` has to be looked at first. Duplicates found
    // by a completed parse are kept even if a later check fails.
    ReadResult read(std::string_view bytes) {
        ReadResult result;
        try {
            readDocument(bytes, result.set, result.duplicates);
            result.ok = true;
        } catch (const Failure& failure) {
            result.path = failure.path;
            result.error = failure.text;
        } catch (const json::exception& error) {
            result.error = "not a vector set: " + escapedValue(error.what());
        }
        return result;
    }

private:
    [[noreturn]] static void fail(const std::string& path, const std::string& text) {
        throw Failure{path, text};
    }

    void readDocument(std::string_view bytes, VectorSet& set, std::vector<Duplicate>& duplicates) {
        // Tested before parsing because the JSON library would pass over the mark silently. Input
        // shorter than three bytes just compares unequal.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            fail("", "a UTF-8 byte-order mark before the JSON, which no vector set has: not read");
        }
        TreeBuilder builder(response_);
        // False means a handler stopped the parser or the text was not JSON; in both cases stop()
        // has filled in the failure. Anything but white space after the document counts as not
        // JSON.
        if (!json::sax_parse(bytes.begin(), bytes.end(), &builder)) {
            throw builder.failure;
        }
        json document = std::move(builder.root);
        duplicates = std::move(builder.duplicates);
        if (document.is_array()) {
            // Named within the vector set, as the check's findings are.
            for (Duplicate& duplicate : duplicates) {
                // rfind at position 0 tests for a prefix: "[1].testGroups[0].tgId" becomes
                // "testGroups[0].tgId". A duplicate in the session header starts with "[0]." and
                // keeps it.
                if (duplicate.path.rfind("[1].", 0) == 0) {
                    duplicate.path.erase(0, 4);
                }
            }
        }
        std::string path;
        if (document.is_array()) {
            if (document.size() != 2 || !document[0].is_object() || !document[1].is_object()) {
                fail("", "an array that is not a session header and a vector set (two objects)");
            }
            // The header is written out again from the tree, so its spacing is not kept and its
            // members come in order of name.
            set.sessionHeader = document[0].dump();
            // The assignment takes its argument by value, so the element is copied before the
            // array that holds it is destroyed.
            document = document[1];
            path = "[1]";
        }
        if (!document.is_object()) {
            fail("", "neither a vector set nor an array of a session header and a vector set");
        }
        readVectorSet(document, path, set);
    }

    // The reference points into the tree and lasts as long as the document. A missing member is
    // reported at its object's path, since it has none of its own.
    static const json& required(const json& object, const std::string& path, const char* name) {
        const auto it = object.find(name);
        if (it == object.end()) {
            fail(path, std::string("no member '") + name + "'");
        }
        return *it;
    }

    static std::int64_t id(const json& object, const std::string& path, const char* name) {
        const json& value = required(object, path, name);
        // 1.0 and 1e3 are floating numbers in the tree and are refused. An unsigned value beyond
        // the signed range, such as 9223372036854775808, turns negative in the conversion and is
        // refused by the second test.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0) {
            fail(member(path, name), "not a whole number of 0 or more");
        }
        return value.get<std::int64_t>();
    }

    static std::string text(const json& object, const std::string& path, const char* name) {
        const json& value = required(object, path, name);
        if (!value.is_string()) {
            fail(member(path, name), "not a string");
        }
        return value.get<std::string>();
    }

    static const json& array(const json& object, const std::string& path, const char* name) {
        const json& value = required(object, path, name);
        // An empty array is refused too, so a set that was read has at least one group, and each
        // group at least one test.
        if (!value.is_array() || value.empty()) {
            fail(member(path, name), "not an array with at least one element");
        }
        return value;
    }

    // An unknown member is an error and not ignored: it could change the meaning of the set
    // without the reader noticing.
    static void onlyMembers(const json& object, const std::string& path,
                            std::initializer_list<const char*> known) {
        for (const auto& [name, value] : object.items()) {
            bool found = false;
            for (const char* k : known) {
                found = found || name == k;
            }
            if (!found) {
                fail(member(path, escapedValue(name)), "a member this program does not know");
            }
        }
    }

    static std::int32_t length(const json& object, const std::string& path, const char* name, bool optional) {
        // Without the member the length is 128, as for a prompt that gives no blockLen; a member
        // that is present is checked like a required one.
        if (optional && !object.contains(name)) {
            return 128;
        }
        const json& value = required(object, path, name);
        // The last comparison catches numbers that fit after being cut to 32 bits: 4294967424 is
        // 2^32 + 128, would be cut to 128 and pass as supported, but differs from the cut value.
        if (!value.is_number_integer() ||
            !isSupportedLength(static_cast<std::int32_t>(value.get<std::int64_t>())) ||
            value.get<std::int64_t>() != static_cast<std::int32_t>(value.get<std::int64_t>())) {
            fail(member(path, name), inQuotes(value.dump()) + " is not 128, 192 or 256");
        }
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }

    // Hexadecimal of `bytes` bytes, or of whole blocks of `block` bytes when
    // `bytes` is 0.
    static Bytes hex(const json& object, const std::string& path, const char* name, std::size_t bytes,
                     std::size_t block = 0) {
        const std::string value = text(object, path, name);
        Bytes decoded;
        if (!decodeHex(value, decoded)) {
            fail(member(path, name), "not hexadecimal bytes: " + inQuotes(value));
        }
        const std::size_t size = decoded.size();
        if (bytes != 0 && size != bytes) {
            fail(member(path, name),
                 std::to_string(size) + " bytes where " + std::to_string(bytes) + " are due");
        }
        // Zero needs its own test, because 0 % block is 0 and would pass as whole blocks. With
        // 16-byte blocks 48 bytes are accepted and 40 are not. A caller that passes 0 for `bytes`
        // must give a `block` other than 0, or this divides by zero.
        if (bytes == 0 && (size == 0 || size % block != 0)) {
            fail(member(path, name),
                 std::to_string(size) + " bytes, not whole blocks of " + std::to_string(block));
        }
        return decoded;
    }

    // The mode is settled before the groups are read, because promptGroup needs it to know whether
    // a test has an IV.
    void readVectorSet(const json& object, const std::string& path, VectorSet& set) {
        set.vsId = id(object, path, "vsId");
        const std::string algorithm = text(object, path, "algorithm");
        if (algorithm == "ACVP-AES-ECB") {
            set.mode = ChainingMode::Ecb;
        } else if (algorithm == "ACVP-AES-CBC") {
            set.mode = ChainingMode::Cbc;
        } else {
            fail(member(path, "algorithm"),
                 inQuotes(algorithm) + " is not one this program has: ACVP-AES-ECB or ACVP-AES-CBC");
        }
        set.revision = text(object, path, "revision");
        if (set.revision != "1.0") {
            fail(member(path, "revision"), "revision " + inQuotes(set.revision) + " where 1.0 is due");
        }
        // isSample is allowed but its value is not read.
        onlyMembers(object, path, {"vsId", "algorithm", "revision", "testGroups", "isSample"});
        const json& groups = array(object, path, "testGroups");
        std::set<std::int64_t> groupIds;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::string groupPath = element(member(path, "testGroups"), g);
            if (!groups[g].is_object()) {
                fail(groupPath, "not an object");
            }
            TestGroup group =
                response_ ? responseGroup(groups[g], groupPath) : promptGroup(set, groups[g], groupPath);
            // insert reports whether the id was new. A tgId must be unique in the set, whereas a
            // tcId is compared within its own group, so two groups may use the same one.
            if (!groupIds.insert(group.tgId).second) {
                fail(member(groupPath, "tgId"), "tgId " + std::to_string(group.tgId) + " given twice");
            }
            set.groups.push_back(std::move(group));
        }
    }

    // The direction and both lengths are read before the tests, since they decide which members a
    // test may have and how long each value must be.
    TestGroup promptGroup(const VectorSet& set, const json& object, const std::string& path) {
        TestGroup group;
        group.tgId = id(object, path, "tgId");
        const std::string type = text(object, path, "testType");
        if (type == "AFT") {
            group.type = TestType::Aft;
        } else if (type == "MCT") {
            group.type = TestType::Mct;
        } else {
            fail(member(path, "testType"), "test type " + inQuotes(type) + " is not AFT or MCT");
        }
        const std::string direction = text(object, path, "direction");
        if (direction != "encrypt" && direction != "decrypt") {
            fail(member(path, "direction"), inQuotes(direction) + " is not encrypt or decrypt");
        }
        group.direction = direction == "encrypt" ? DIR_ENCRYPT : DIR_DECRYPT;
        group.keyLen = length(object, path, "keyLen", false);
        group.blockLen = length(object, path, "blockLen", true);
        onlyMembers(object, path, {"tgId", "testType", "direction", "keyLen", "blockLen", "tests"});
        const json& tests = array(object, path, "tests");
        std::set<std::int64_t> ids;
        // Lengths are given in bits and values compared in bytes: a block of 192 bits is 24 bytes.
        const std::size_t blockBytes = static_cast<std::size_t>(group.blockLen / 8);
        const bool encrypting = group.direction == DIR_ENCRYPT;
        for (std::size_t t = 0; t < tests.size(); ++t) {
            const std::string testPath = element(member(path, "tests"), t);
            const json& test = tests[t];
            if (!test.is_object()) {
                fail(testPath, "not an object");
            }
            TestCase c;
            c.tcId = id(test, testPath, "tcId");
            if (!ids.insert(c.tcId).second) {
                fail(member(testPath, "tcId"),
                     "tcId " + std::to_string(c.tcId) + " given twice in the group");
            }
            c.key = hex(test, testPath, "key", static_cast<std::size_t>(group.keyLen / 8));
            if (set.mode == ChainingMode::Cbc) {
                c.iv = hex(test, testPath, "iv", blockBytes);
                // The input's name depends on the direction, so a prompt that already holds the
                // other text, the result, is refused as having an unknown member. In ECB an iv is
                // refused in the same way.
                onlyMembers(test, testPath, {"tcId", "key", "iv", encrypting ? "pt" : "ct"});
            } else {
                onlyMembers(test, testPath, {"tcId", "key", encrypting ? "pt" : "ct"});
            }
            const char* data = encrypting ? "pt" : "ct";
            // A Monte Carlo chain starts from exactly one block; other tests take one or more
            // whole blocks.
            c.data = group.type == TestType::Mct ? hex(test, testPath, data, blockBytes)
                                                 : hex(test, testPath, data, 0, blockBytes);
            group.tests.push_back(std::move(c));
        }
        return group;
    }

    // A response's values are checked for what they are (hexadecimal, an
    // array of objects), not for their lengths: a wrong length is a finding
    // of the check, which knows the prompt.
    TestGroup responseGroup(const json& object, const std::string& path) {
        // Type, direction and lengths are not members of a response group and keep their defaults
        // here; they have to be taken from the prompt.
        TestGroup group;
        group.tgId = id(object, path, "tgId");
        onlyMembers(object, path, {"tgId", "tests"});
        const json& tests = array(object, path, "tests");
        std::set<std::int64_t> ids;
        for (std::size_t t = 0; t < tests.size(); ++t) {
            const std::string testPath = element(member(path, "tests"), t);
            const json& test = tests[t];
            if (!test.is_object()) {
                fail(testPath, "not an object");
            }
            TestCase c;
            c.tcId = id(test, testPath, "tcId");
            if (!ids.insert(c.tcId).second) {
                fail(member(testPath, "tcId"),
                     "tcId " + std::to_string(c.tcId) + " given twice in the group");
            }
            onlyMembers(test, testPath, {"tcId", "ct", "pt", "resultsArray"});
            // At most one result may be present. None at all is no error: the test is kept with
            // `answered` false.
            const int results = (test.contains("ct") ? 1 : 0) + (test.contains("pt") ? 1 : 0) +
                                (test.contains("resultsArray") ? 1 : 0);
            if (results > 1) {
                fail(testPath, "more than one of ct, pt and resultsArray");
            }
            c.answered = results == 1;
            if (test.contains("ct") || test.contains("pt")) {
                c.resultIsCt = test.contains("ct");
                c.result = anyHex(test, testPath, c.resultIsCt ? "ct" : "pt");
            } else if (test.contains("resultsArray")) {
                // Read with required() and not array(), so an empty resultsArray is accepted and
                // gives an answered test without entries.
                const json& entries = required(test, testPath, "resultsArray");
                if (!entries.is_array()) {
                    fail(member(testPath, "resultsArray"), "not an array");
                }
                for (std::size_t e = 0; e < entries.size(); ++e) {
                    const std::string entryPath = element(member(testPath, "resultsArray"), e);
                    if (!entries[e].is_object()) {
                        fail(entryPath, "not an object");
                    }
                    onlyMembers(entries[e], entryPath, {"key", "iv", "pt", "ct"});
                    MonteCarloEntry entry;
                    entry.key = anyHex(entries[e], entryPath, "key");
                    // The IV is optional here, so an entry without one is kept with `iv` empty.
                    if (entries[e].contains("iv")) {
                        entry.iv = anyHex(entries[e], entryPath, "iv");
                    }
                    entry.pt = anyHex(entries[e], entryPath, "pt");
                    entry.ct = anyHex(entries[e], entryPath, "ct");
                    c.resultsArray.push_back(std::move(entry));
                }
            }
            group.tests.push_back(std::move(c));
        }
        return group;
    }

    // Like hex() without the length checks: any text that decodeHex accepts is returned, however
    // many bytes it makes.
    static Bytes anyHex(const json& object, const std::string& path, const char* name) {
        const std::string value = text(object, path, name);
        Bytes decoded;
        if (!decodeHex(value, decoded)) {
            fail(member(path, name), "not hexadecimal bytes: " + inQuotes(value));
        }
        return decoded;
    }

    bool response_;
};

}  // namespace

ReadResult readPrompt(std::string_view bytes) {
    return Reader(false).read(bytes);
}

ReadResult readResponse(std::string_view bytes) {
    return Reader(true).read(bytes);
}

// Gives "a.json: testGroups[0].tgId: not a whole number of 0 or more"; with an empty path the
// middle part and its colon are left out. Meant for a result whose `ok` is false, since otherwise
// there is no error text to show.
std::string located(const std::string& name, const ReadResult& result) {
    return result.path.empty() ? name + ": " + result.error : name + ": " + result.path + ": " + result.error;
}

}  // namespace rijndael::acvp
