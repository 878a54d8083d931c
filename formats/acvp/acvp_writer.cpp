/*
 * Turns a VectorSet into the JSON text of a prompt or a response. Both writers start from head,
 * add one object per group and test, and finish in packaged, which puts the session header in
 * front when there is one. A prompt carries the inputs and the description of each group; a
 * response carries only ids and results, so its reader needs the prompt to interpret it.
 */
#include "formats/acvp/acvp_writer.h"

#include <nlohmann/json.hpp>

#include "cipher_api/cipher_api.h"
#include "text/hex.h"

namespace rijndael::acvp {

namespace {

using nlohmann::ordered_json;

std::string hex(const Bytes& bytes) {
    return hexString(bytes.data(), static_cast<int>(bytes.size()));
}

// ordered_json keeps members in the order they are assigned, so the order of statements here and
// in the writers is the order in the text. testGroups, added by the callers, comes last.
ordered_json head(const VectorSet& set) {
    ordered_json object;
    object["vsId"] = set.vsId;
    object["algorithm"] = algorithmName(set.mode);
    object["revision"] = set.revision;
    return object;
}

std::string packaged(const VectorSet& set, ordered_json object) {
    ordered_json document = std::move(object);
    // The header is held as text and parsed again so that it is written as a JSON value and not as
    // a quoted string. Text that is not JSON makes parse throw out of the writer.
    if (!set.sessionHeader.empty()) {
        document = ordered_json::array({ordered_json::parse(set.sessionHeader), std::move(document)});
    }
    return document.dump(2) + "\n";
}

}  // namespace

std::string writePrompt(const VectorSet& set) {
    ordered_json object = head(set);
    ordered_json groups = ordered_json::array();
    for (const TestGroup& group : set.groups) {
        ordered_json g;
        g["tgId"] = group.tgId;
        g["testType"] = group.type == TestType::Mct ? "MCT" : "AFT";
        g["direction"] = group.direction == DIR_ENCRYPT ? "encrypt" : "decrypt";
        g["keyLen"] = group.keyLen;
        // Left out at 128, which is what the reader assumes when the member is absent, so both
        // forms read back as the same group.
        if (group.blockLen != 128) {
            g["blockLen"] = group.blockLen;
        }
        ordered_json tests = ordered_json::array();
        for (const TestCase& c : group.tests) {
            ordered_json t;
            t["tcId"] = c.tcId;
            t["key"] = hex(c.key);
            if (set.mode == ChainingMode::Cbc) {
                t["iv"] = hex(c.iv);
            }
            t[group.direction == DIR_ENCRYPT ? "pt" : "ct"] = hex(c.data);
            tests.push_back(std::move(t));
        }
        g["tests"] = std::move(tests);
        groups.push_back(std::move(g));
    }
    object["testGroups"] = std::move(groups);
    return packaged(set, std::move(object));
}

std::string writeResponse(const VectorSet& set) {
    ordered_json object = head(set);
    ordered_json groups = ordered_json::array();
    for (const TestGroup& group : set.groups) {
        ordered_json g;
        g["tgId"] = group.tgId;
        ordered_json tests = ordered_json::array();
        for (const TestCase& c : group.tests) {
            ordered_json t;
            t["tcId"] = c.tcId;
            // Groups read from a response keep the default type Aft, so entries in resultsArray
            // also mark a test as MCT. Testing the type alone would write such a test as a single
            // ct or pt.
            if (c.answered && (group.type == TestType::Mct || !c.resultsArray.empty())) {
                ordered_json entries = ordered_json::array();
                for (const MonteCarloEntry& entry : c.resultsArray) {
                    ordered_json e;
                    e["key"] = hex(entry.key);
                    // The set's mode decides and not the entry: an iv held by an entry of an ECB
                    // set is not written.
                    if (set.mode == ChainingMode::Cbc) {
                        e["iv"] = hex(entry.iv);
                    }
                    e["pt"] = hex(entry.pt);
                    e["ct"] = hex(entry.ct);
                    entries.push_back(std::move(e));
                }
                t["resultsArray"] = std::move(entries);
            } else if (c.answered) {
                t[c.resultIsCt ? "ct" : "pt"] = hex(c.result);
            }
            tests.push_back(std::move(t));
        }
        g["tests"] = std::move(tests);
        groups.push_back(std::move(g));
    }
    object["testGroups"] = std::move(groups);
    return packaged(set, std::move(object));
}

}  // namespace rijndael::acvp
