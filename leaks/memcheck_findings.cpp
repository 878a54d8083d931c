/*
 * Turns a memcheck log into leak findings and writes them as text. addFindings walks the events in
 * order: client messages move a phase, and an error is counted as outside the plug-in, kept as
 * another error, used to note the round of its place, or queued. The queue is merged into the
 * outcome only after the walk, so round reports may come before or after the block reports they
 * belong to. The outcome accumulates over calls, which lets a run following the key and one
 * following the input meet in the same finding. The text functions read frames.front(), so a
 * finding needs at least one frame.
 */
#include "leaks/memcheck_findings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "leaks/child_protocol.h"
#include "text/escape.h"

namespace rijndael::leaks {

namespace {

bool leakKind(const std::string& kind, LeakKind& out) {
    if (kind == "UninitCondition") {
        out = LeakKind::Branch;
    } else if (kind == "UninitValue") {
        out = LeakKind::MemoryIndex;
    } else if (kind == "SyscallParam") {
        out = LeakKind::SystemCall;
    } else {
        return false;
    }
    return true;
}

// Resolves symbolic links and dots, so that two spellings of one file compare equal. On an error
// the path is used as given, and the comparison is then one of plain text.
std::string canonical(const std::string& path) {
    std::error_code error;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, error);
    return error ? path : p.string();
}

using PlaceKey = std::tuple<int, std::string, std::string, std::string, int>;

// Identity of a place. Without debug information file is empty and line is 0, so errors of one
// kind in the same function of the same object count as one place.
PlaceKey placeKey(LeakKind kind, const MemcheckFrame& f) {
    return {static_cast<int>(kind), f.object, f.function, f.file, f.line};
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool MemcheckOutcome::blockLeaks() const {
    for (const LeakFinding& f : findings) {
        if (f.call == LeakCall::BlockOperations) return true;
    }
    return false;
}

void addFindings(const MemcheckLog& log, const std::string& pluginFile, bool followKey,
                 MemcheckOutcome& outcome) {
    const std::string plugin = canonical(pluginFile);
    // Resolving a path asks the file system, and the same objects recur from frame to frame, so
    // each is resolved once per call of addFindings.
    std::map<std::string, bool> inPlugin;  // object -> whether it is the plug-in
    const auto isPlugin = [&](const std::string& object) {
        const auto found = inPlugin.find(object);
        if (found != inPlugin.end()) return found->second;
        const bool is = !object.empty() && canonical(object) == plugin;
        inPlugin.emplace(object, is);
        return is;
    };

    enum class Phase { Outside, KeySetUp, Blocks, Round } phase = Phase::Outside;
    int round = -1;
    std::map<PlaceKey, int> firstRound;
    struct Seen {
        LeakKind kind;
        LeakCall call;
        std::vector<MemcheckFrame> frames;
    };
    std::vector<Seen> seen;
    for (const MemcheckEvent& event : log.events) {
        if (event.isMessage) {
            // A message without the prefix leaves the phase as it is.
            if (event.message.rfind(PhasePrefix, 0) != 0) continue;
            const std::string name = event.message.substr(PhasePrefix.size());
            if (name == KeySetUpPhase) {
                phase = Phase::KeySetUp;
            } else if (name == BlocksPhase) {
                phase = Phase::Blocks;
            } else if (name.rfind(RoundPhase, 0) == 0) {
                phase = Phase::Round;
                // The number follows the prefix directly; atoi gives 0 when no digits are there.
                round = std::atoi(name.c_str() + RoundPhase.size());
            } else {
                // Another phase name closes the marked stretch: errors up to the next phase
                // message then go to otherErrors, whatever their kind.
                phase = Phase::Outside;
            }
            continue;
        }
        const MemcheckError& error = event.error;
        // Memory a plug-in never frees is no concern of a leak search (the
        // child ends after its calls), whatever memcheck's XML mode lists.
        if (error.kind.rfind("Leak_", 0) == 0) continue;
        std::size_t outermost = error.stack.size();
        // There is no break, so the last match wins. With the objects libcrypto, plug-in, plug-in,
        // host, outermost ends at 2 and three frames are kept.
        for (std::size_t k = 0; k < error.stack.size(); ++k) {
            if (isPlugin(error.stack[k].object)) outermost = k;
        }
        // The stack's size stands for "not found". An empty stack also ends here, so frames below
        // holds at least one element.
        if (outermost == error.stack.size()) {
            ++outcome.outside;
            continue;
        }
        std::vector<MemcheckFrame> frames(error.stack.begin(),
                                          error.stack.begin() + static_cast<long>(outermost) + 1);
        LeakKind kind{};
        if (!leakKind(error.kind, kind) || phase == Phase::Outside) {
            const std::string text = escapedText(error.what) + ": " + frameText(frames.front());
            if (std::find(outcome.otherErrors.begin(), outcome.otherErrors.end(), text) ==
                outcome.otherErrors.end()) {
                outcome.otherErrors.push_back(text);
            }
            continue;
        }
        if (phase == Phase::Round) {
            // emplace keeps an entry that exists, so the first round in log order stays. A report
            // in a round phase makes no finding of its own; it only supplies the round for one
            // from the block phase.
            firstRound.emplace(placeKey(kind, frames.front()), round);
            continue;
        }
        seen.push_back({kind, phase == Phase::KeySetUp ? LeakCall::KeySetUp : LeakCall::BlockOperations,
                        std::move(frames)});
    }

    for (Seen& s : seen) {
        const MemcheckFrame& place = s.frames.front();
        // The call is part of the identity: one place reached in both key set-up and block
        // operations gives two findings. A repeated report keeps the frames of the first.
        LeakFinding* same = nullptr;
        for (LeakFinding& f : outcome.findings) {
            if (f.call == s.call && f.kind == s.kind &&
                placeKey(f.kind, f.frames.front()) == placeKey(s.kind, place)) {
                same = &f;
                break;
            }
        }
        if (same == nullptr) {
            outcome.findings.push_back({s.kind, s.call, std::move(s.frames), false, false, -1});
            // Taken after push_back, which may move the vector's elements; the pointer is not used
            // past this pass of the loop.
            same = &outcome.findings.back();
        }
        (followKey ? same->fromKey : same->fromInput) = true;
        if (s.call == LeakCall::BlockOperations) {
            // Looks up through same, not s, because the frames of s may have been moved away
            // above.
            const auto found = firstRound.find(placeKey(same->kind, same->frames.front()));
            // Keeps the smallest round over several calls: a stored 3 becomes 2 when this log says
            // 2, and -1 gives way to any round found.
            if (found != firstRound.end() && (same->round < 0 || found->second < same->round)) {
                same->round = found->second;
            }
        }
    }
}

const char* kindText(LeakKind kind) {
    switch (kind) {
        case LeakKind::Branch: return "secret-dependent branch";
        case LeakKind::MemoryIndex: return "secret-dependent memory index";
        case LeakKind::SystemCall: return "secret data passed to the system";
    }
    return "secret-dependent branch";
}

// A C++ name without its parameter list: "rijndael::makeKey" for
// "rijndael::makeKey(rijndael::KeyInstance*, ...)".
std::string shortName(const std::string& function) {
    // Scans from the end for the bracket matching the last one, so nested brackets go too: "f(void
    // (*)(int))" becomes "f". Starting from the left would cut "(anonymous namespace)::f(int)" to
    // nothing. A name that does not end in a closing bracket, such as one ending in const, is
    // returned whole.
    if (function.empty() || function.back() != ')') return function;
    int depth = 0;
    for (std::size_t k = function.size(); k-- > 0;) {
        if (function[k] == ')') ++depth;
        if (function[k] == '(' && --depth == 0) return k == 0 ? function : function.substr(0, k);
    }
    return function;
}

std::string frameText(const MemcheckFrame& frame) {
    std::string text =
        frame.function.empty() ? "a function without a name" : escapedText(shortName(frame.function));
    if (!frame.file.empty() && frame.line > 0) {
        text += " (" + escapedText(frame.file) + ":" + std::to_string(frame.line) + ")";
    } else if (!frame.object.empty()) {
        text += " (in " + escapedText(baseName(frame.object)) + ")";
    }
    return text;
}

std::string placeText(const LeakFinding& finding) {
    std::string text = frameText(finding.frames.front());
    if (finding.frames.size() > 1 && finding.frames.front().object != finding.frames.back().object) {
        // Inside a library the plug-in calls: the plug-in's own frame that called it.
        const MemcheckFrame& front = finding.frames.front();
        // Without a source line frameText has already written "(in ...)", so the library is named
        // here only when it gave file and line instead.
        if (!(front.file.empty() || front.line == 0) && !front.object.empty()) {
            text += " in " + escapedText(baseName(front.object));
        }
        // The last frame is the plug-in's outermost, so its object identifies the plug-in. The
        // search from the inside finds the frame nearest to the library call, and ends at the last
        // frame at the latest.
        for (std::size_t k = 1; k < finding.frames.size(); ++k) {
            if (finding.frames[k].object == finding.frames.back().object) {
                text += ", called from " + frameText(finding.frames[k]);
                break;
            }
        }
    }
    return text;
}

}  // namespace rijndael::leaks
