// The console text of a leak search: per pair and direction what each
// method found, then once what the methods can and cannot see.
#include <cmath>
#include <cstdio>

#include "leaks/child_protocol.h"
#include "leaks/leak_results.h"

namespace rijndael::leaks {

namespace {

// Works from the right, so an inserted comma never shifts a position still to come: 1234567
// becomes 1234,567 at k = 4, then 1,234,567 at k = 1. Three digits or fewer start at k <= 0 and
// stay as they are.
std::string withCommas(unsigned long long n) {
    std::string digits = std::to_string(n);
    for (int k = static_cast<int>(digits.size()) - 3; k > 0; k -= 3) {
        digits.insert(static_cast<std::size_t>(k), ",");
    }
    return digits;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string directions(std::size_t n) {
    return n == 1 ? " pair direction" : " pair directions";
}

std::string places(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " place" : " places");
}

std::string sourceText(const LeakFinding& f, bool decrypting) {
    const char* input = decrypting ? "the ciphertext" : "the plaintext";
    if (f.fromKey && f.fromInput) return std::string("from the key and ") + input;
    return f.fromKey ? "from the key" : std::string("from ") + input;
}

// A negative round adds nothing to the line. Decryption is worded differently because it runs
// through the rounds from the highest number downwards.
std::string roundText(const LeakFinding& f, bool decrypting) {
    if (f.round < 0) return "";
    return decrypting ? ", reached decrypting down to round " + std::to_string(f.round)
                      : ", in round " + std::to_string(f.round);
}

// Collects the findings of one call first, because the title line needs their count; with none,
// not even the title is written. The pointers refer into d.memcheck.findings, which must not
// change while they are in use.
void callLines(std::string& out, const DirectionResult& d, LeakCall call, const std::string& title) {
    std::vector<const LeakFinding*> found;
    for (const LeakFinding& f : d.memcheck.findings) {
        if (f.call == call) found.push_back(&f);
    }
    if (found.empty()) return;
    out += "  memcheck, " + title + ": " + places(found.size()) + "\n";
    for (const LeakFinding* f : found) {
        out += "    " + std::string(kindText(f->kind)) + ": " + placeText(*f) + ", " +
               sourceText(*f, d.decrypting) + roundText(*f, d.decrypting) + "\n";
    }
}

}  // namespace

std::string directionName(const DirectionResult& d) {
    return std::to_string(d.keyBits) + "-bit key, " + std::to_string(d.blockBits) + "-bit blocks, " +
           (d.decrypting ? "decryption" : "encryption");
}

std::string headerText(const LeakResults& r) {
    std::string out;
    // The kind is compared as text, here and in directionText and closingText, so a new wording
    // where it is set must be repeated in all three.
    const bool peer = r.kind == "program behind a pipe";
    out += (peer ? "program: " : "plug-in: ") + r.plugin + " (" + r.name + ", " + r.kind + ")\n";
    if (r.deterministic) out += "deterministic method: memcheck of " + r.valgrind + "\n";
    if (r.timing) {
        out += "timing method: " + withCommas(r.measurements) +
               " measurements per pair and direction, seed " + std::to_string(r.seed) + "\n";
    }
    return out;
}

std::string directionText(const LeakResults& r, const DirectionResult& d) {
    const bool interface = r.kind == "cipher interface";
    // A leak takes precedence over a failure in the headline, since it stands however the search
    // ended. The reason for the failure still appears in the lines below.
    std::string out = directionName(d) + ": " +
                      (d.leaks()    ? "LEAKS"
                       : d.failed() ? "FAILED"
                                    : "no leak found") +
                      "\n";
    if (d.memcheckRun) {
        const std::string blocks = interface ? (d.decrypting ? "blockDecrypt" : "blockEncrypt")
                                             : (d.decrypting ? "decrypt_block" : "encrypt_block");
        // Block operations come first because they alone decide the memcheck verdict; findings in
        // the key set-up are shown for information.
        callLines(out, d, LeakCall::BlockOperations, "block operations (" + blocks + ")");
        callLines(out, d, LeakCall::KeySetUp,
                  interface ? "key set-up (makeKey, which reads the key as hexadecimal text and so "
                              "branches on its characters; listed apart, never a failure)"
                            : "key set-up (set_key; listed apart, never a failure)");
        // Both conditions are needed: a search that broke off with no findings has not shown that
        // there are none. Findings in the key set-up alone also suppress this line.
        if (d.memcheckFailure.empty() && d.memcheck.findings.empty()) {
            out += "  memcheck: no secret-dependent branch or memory index\n";
        }
        if (!d.memcheckFailure.empty())
            out += "  memcheck: the search did not finish: " + d.memcheckFailure + "\n";
        if (!d.memcheck.otherErrors.empty()) {
            out += "  memcheck: other errors in the plug-in (faults, not leaks):\n";
            for (const std::string& e : d.memcheck.otherErrors) out += "    " + e + "\n";
        }
    }
    if (d.timingRun) {
        if (!d.timingFailure.empty()) {
            out += "  timing: the measurements did not finish: " + d.timingFailure + "\n";
        } else {
            const TimingOutcome& t = d.timing;
            // The sign of t is dropped and the two means show which class took longer. The verdict
            // uses the unrounded value: a t of -4.54 is printed as 4.5 and still counts as a
            // difference.
            out += "  timing: largest |t| " + fixed(std::fabs(t.t), 1) + " (" +
                   (t.test == "raw" ? std::string("raw") : "cropped at percentile " + t.test) + ") in " +
                   withCommas(t.measurements) + " measurements" + (t.stoppedEarly ? ", stopped early" : "") +
                   "; its means: all-zero key " + fixed(t.meanFixed, 0) + " " + t.unit + ", random keys " +
                   fixed(t.meanRandom, 0) + " " + t.unit + ": " +
                   (t.leaks() ? "the time depends on the key" : "no difference seen") + "\n";
        }
    }
    return out;
}

// Sums up the whole search: one pass over the directions gathers the counts, then come the notes
// that apply to the methods used, and last the result line.
std::string closingText(const LeakResults& r) {
    std::string out;
    bool tableLookUps = false;
    std::size_t leaking = 0;
    std::size_t failed = 0;
    for (const DirectionResult& d : r.directions) {
        leaking += d.leaks() ? 1 : 0;
        // Counts only failures without a leak, so no direction is in both counts. Of four
        // directions, one that leaks and broke off and one that only broke off give "LEAKS in 1 of
        // 4 pair directions, 1 not searched to the end".
        failed += !d.leaks() && d.failed() ? 1 : 0;
        for (const LeakFinding& f : d.memcheck.findings) {
            // One such finding in any direction is enough for the note. Look-ups during key set-up
            // do not call for it.
            tableLookUps =
                tableLookUps || (f.call == LeakCall::BlockOperations && f.kind == LeakKind::MemoryIndex);
        }
    }
    if (tableLookUps) {
        out +=
            "note: the secret-dependent memory indices in the block operations are table look-ups at secret "
            "indices (S-box, T-tables, logarithm tables). This is expected of a table-based reference "
            "implementation, and is what cache-timing attacks measure.\n";
    }
    if (r.deterministic) {
        out +=
            "what memcheck sees: branches and memory addresses that depend on the key or the input block, in "
            "the code that ran with the inputs given. It does not see the processor (caches, branch "
            "prediction, instructions whose time depends on their operands), nor code those inputs did not "
            "reach; a value read from a table at a secret index counts as public from then on, and memory the "
            "plug-in reads without ever setting it counts as secret.\n";
    }
    if (r.timing) {
        out +=
            std::string(
                "what timing sees: whether key set-up and one block take longer for the all-zero key "
                "than for random keys on this machine, now") +
            (r.kind == "cipher interface" ? " (the key set-up is makeKey, with its reading of the key text)"
             : r.kind == "program behind a pipe" ? " (measured by the program itself with its own clock)"
                                                 : "") +
            "; |t| above " + fixed(FindingT, 1) +
            " is a difference. Below it, none was seen in these measurements: not that none exists, here "
            "or on another processor.\n";
    }
    const std::size_t all = r.directions.size();
    // The order matters: "no leak found" may be said only when no direction leaked and none
    // failed.
    if (leaking > 0) {
        out +=
            "result: LEAKS in " + std::to_string(leaking) + " of " + std::to_string(all) + " pair directions";
    } else if (failed > 0) {
        out += "result: FAILED, " + std::to_string(failed) + " of " + std::to_string(all) + directions(all) +
               " not searched to the end";
    } else {
        out += "result: no leak found in " + std::to_string(all) + directions(all);
    }
    // Needed only beside leaks, as the failure branch above has already given this count.
    if (leaking > 0 && failed > 0) out += ", " + std::to_string(failed) + " not searched to the end";
    out += "\n";
    return out;
}

// Either sign counts, since a faster fixed key gives the key away as much as a slower one. The
// limit itself is not a finding: 4.5 passes, 4.6 does not.
bool TimingOutcome::leaks() const {
    return std::fabs(t) > FindingT;
}

// The two methods differ here: a memcheck finding in the block operations stands even if the run
// then broke off, while t means something only once the measurements have finished.
bool DirectionResult::leaks() const {
    return (memcheckRun && memcheck.blockLeaks()) || (timingRun && timingFailure.empty() && timing.leaks());
}

// A method that was not run cannot fail. This may be true together with leaks(), so a caller that
// wants one verdict has to choose which to ask first.
bool DirectionResult::failed() const {
    return (memcheckRun && !memcheckFailure.empty()) || (timingRun && !timingFailure.empty());
}

bool LeakResults::leaks() const {
    for (const DirectionResult& d : directions) {
        if (d.leaks()) return true;
    }
    return false;
}

// Includes directions that also leak, unlike the count in closingText, which leaves them out.
bool LeakResults::failed() const {
    for (const DirectionResult& d : directions) {
        if (d.failed()) return true;
    }
    return false;
}

}  // namespace rijndael::leaks
