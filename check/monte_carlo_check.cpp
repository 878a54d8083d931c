#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "check/kind_checks.h"
#include "check/parallel_for.h"
#include "cipher_api/cipher_api.h"
#include "records/monte_carlo_records.h"
#include "records/report_set.h"

// Monte Carlo files. Every record is first computed from the inputs it shows
// (KEY, IV, first data line): those computations are independent of each
// other and run on the check's threads. Then one pass per section follows the
// chain from the start values: it compares each record's inputs with what the
// record before leads to, and its closing line with what its inputs give.
//
// Where the two disagree, the pass tells apart
// - a record that carries on from a wrong closing line before it (the inputs
//   repeat that line): one finding "follows from I=n", and the chain goes on
//   from what the file shows, so the records after it are not all wrong too;
// - a wrong input line in a chain that went on correctly (the closing line
//   holds for the expected inputs): the input line is the finding;
// - a chain that breaks here (the record holds for its own inputs): the input
//   line is the finding, and the chain goes on from the file.

namespace rijndael::check {

namespace {

struct Slot {
    const Record* record = nullptr;
    const Value* key = nullptr;
    const Value* iv = nullptr;  // CBC only
    const Value* data = nullptr;
    const Value* closing = nullptr;
    bool inputRead = false;  // every input line reads as bytes of its length
    bool closingRead = false;
    MonteCarloInput input;
    std::uint8_t closingBytes[MaxBlockBytes] = {};
    MonteCarloRecord own;  // from `input`, when inputRead
};

struct SectionSlots {
    MonteCarloSection section;
    std::vector<Slot> slots;
};

// Missing records in a row over which the chain is still followed.
constexpr long MaxSteppedRecords = 8;

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count)) == 0;
}

class Chain {
public:
    Chain(FileCheck& check, SectionSlots& part)
        : check_(check),
          mc_(part.section),
          slots_(part.slots),
          keyBytes_(mc_.keyLen / 8),
          blockBytes_(mc_.blockLen / 8),
          cbc_(mc_.mode == ChainingMode::Cbc) {}

    void run();

private:
    struct Difference {
        const Value* value;
        const std::uint8_t* expected;
        int count;
    };
    std::vector<Difference> differences(const Slot& slot, const MonteCarloInput& expected) const;
    bool repeatsClosing(const Slot& slot, const Slot& before) const;
    void reportUnreadable(const Slot& slot, const std::string& context);
    void stepOverMissing();
    const MonteCarloInput* inputsToUse(long k, const Slot& slot, const std::string& context);
    void checkRecord(long k, const Slot& slot);

    FileCheck& check_;
    const MonteCarloSection& mc_;
    std::vector<Slot>& slots_;
    const int keyBytes_;
    const int blockBytes_;
    const bool cbc_;

    MonteCarloInput expected_ = monteCarloStart();
    bool known_ = true;       // `expected_` holds the inputs of the next record
    long wrongClosing_ = -1;  // the record before had a wrong closing line
    long missing_ = 0;        // records missing right before this one
};

std::vector<Chain::Difference> Chain::differences(const Slot& slot, const MonteCarloInput& expected) const {
    std::vector<Difference> found;
    const auto compare = [&](const Value* value, const std::uint8_t* want, int count) {
        if (value != nullptr && !holds(*value, want, count)) {
            found.push_back({value, want, count});
        }
    };
    compare(slot.key, expected.key, keyBytes_);
    if (cbc_) {
        compare(slot.iv, expected.iv, blockBytes_);
    }
    compare(slot.data, expected.data, blockBytes_);
    return found;
}

// The line of a record that repeats the closing line of the record before:
// the IV when encrypting in CBC mode, the first data line otherwise.
bool Chain::repeatsClosing(const Slot& slot, const Slot& before) const {
    if (!before.closingRead || !slot.inputRead) {
        return false;
    }
    const bool byIv = cbc_ && mc_.direction == DIR_ENCRYPT;
    return sameBytes(byIv ? slot.input.iv : slot.input.data, before.closingBytes, blockBytes_);
}

void Chain::reportUnreadable(const Slot& slot, const std::string& context) {
    std::uint8_t scratch[MaxBlockBytes];
    const auto report = [&](const Value* value, int count) {
        if (value != nullptr && !readHex(*value, count, scratch)) {
            check_.unreadableValue(*value, context, 2 * count);
        }
    };
    report(slot.key, keyBytes_);
    if (cbc_) {
        report(slot.iv, blockBytes_);
    }
    report(slot.data, blockBytes_);
}

void Chain::run() {
    for (long k = 0; k < MonteCarloRecords; ++k) {
        const Slot& slot = slots_[static_cast<std::size_t>(k)];
        if (slot.record == nullptr) {
            ++missing_;  // reported where the records were placed
            continue;
        }
        stepOverMissing();
        checkRecord(k, slot);
    }
}

// The chain is followed over a few missing records, computed one after the
// other here; after a longer gap the next record starts it again from what it
// shows.
void Chain::stepOverMissing() {
    if (missing_ == 0) {
        return;
    }
    known_ = known_ && missing_ <= MaxSteppedRecords;
    for (; known_ && missing_ > 0; --missing_) {
        MonteCarloRecord computed;
        monteCarloRecord(check_.cipher, mc_, expected_, computed);
        MonteCarloInput next;
        nextMonteCarloInput(mc_, expected_, computed, next);
        expected_ = next;
        known_ = computed.failure.call == FailedCall::None;
    }
    missing_ = 0;
    wrongClosing_ = -1;
}

// The inputs record k's closing line is checked from, after the findings on
// its input lines: its own where the chain is not known, carried on from a
// wrong closing line, or holding for them; else the chain's. Null when the
// chain is not known and the record's own inputs cannot be read.
const MonteCarloInput* Chain::inputsToUse(long k, const Slot& slot, const std::string& context) {
    if (!known_) {
        if (!slot.inputRead) {
            reportUnreadable(slot, context);
            return nullptr;
        }
        return &slot.input;
    }
    const std::vector<Difference> wrong = differences(slot, expected_);
    if (wrong.empty()) {
        // An input line that is missing or unreadable: take the expected one.
        return slot.inputRead ? &slot.input : &expected_;
    }
    const bool carried =
        k > 0 && wrongClosing_ == k - 1 && repeatsClosing(slot, slots_[static_cast<std::size_t>(k - 1)]);
    if (carried) {
        check_.wrongValue(*wrong.front().value, context, wrong.front().expected, wrong.front().count,
                          " (follows from " + indexLine(std::to_string(k - 1)) + ")");
        return &slot.input;
    }
    for (const Difference& d : wrong) {
        check_.wrongValue(*d.value, context, d.expected, d.count);
    }
    const bool holdsForOwn = slot.inputRead && slot.closingRead &&
                             slot.own.failure.call == FailedCall::None &&
                             sameBytes(slot.own.last, slot.closingBytes, blockBytes_);
    return holdsForOwn ? &slot.input : &expected_;
}

// Checks record k's inputs against the chain and its closing line against
// what its inputs give, then goes on to the next record's inputs.
void Chain::checkRecord(long k, const Slot& slot) {
    const std::string context = recordContext(mc_.keyLen, k);
    const MonteCarloInput* used = inputsToUse(k, slot, context);
    if (used == nullptr) {
        return;
    }
    MonteCarloRecord computed;
    const MonteCarloRecord* record = &slot.own;
    if (used == &expected_) {
        monteCarloRecord(check_.cipher, mc_, expected_, computed);
        record = &computed;
    }
    if (record->failure.call != FailedCall::None) {
        check_.finding(slot.record->where, context,
                       std::string("cannot be recomputed: this program's ") +
                           failedCallName(record->failure.call) + " returned " +
                           std::to_string(record->failure.result));
        known_ = false;
        return;
    }
    wrongClosing_ = -1;
    if (slot.closing != nullptr && !check_.expectValue(*slot.closing, context, record->last, blockBytes_)) {
        wrongClosing_ = k;
    }
    MonteCarloInput next;
    nextMonteCarloInput(mc_, *used, *record, next);
    expected_ = next;
    known_ = true;
}

}  // namespace

namespace {

// The lines of a record of `part`'s section, taken and read as bytes.
void fillSlot(FileCheck& check, const SectionSlots& part, const Record& record, long index,
              const std::vector<const LineLayout*>& lines, Slot& slot) {
    const MonteCarloSection& mc = part.section;
    const bool cbc = mc.mode == ChainingMode::Cbc;
    const bool encrypting = mc.direction == DIR_ENCRYPT;
    const int keyBytes = mc.keyLen / 8;
    const int blockBytes = mc.blockLen / 8;
    slot.record = &record;
    const TakenValues values =
        takeValues(check, record.values, lines, record.where, recordContext(mc.keyLen, index));
    slot.key = values.of(LineValue::Key);
    slot.iv = cbc ? values.of(LineValue::Iv) : nullptr;
    slot.data = values.of(encrypting ? LineValue::Pt : LineValue::Ct);
    slot.closing = values.of(encrypting ? LineValue::Ct : LineValue::Pt);
    slot.inputRead = slot.key != nullptr && readHex(*slot.key, keyBytes, slot.input.key) &&
                     (!cbc || (slot.iv != nullptr && readHex(*slot.iv, blockBytes, slot.input.iv))) &&
                     slot.data != nullptr && readHex(*slot.data, blockBytes, slot.input.data);
    slot.closingRead = slot.closing != nullptr && readHex(*slot.closing, blockBytes, slot.closingBytes);
}

}  // namespace

void checkMonteCarloSections(FileCheck& check, const std::vector<SectionToCheck>& sections) {
    const ReportFile& file = *check.doc.file;
    const bool cbc = file.kind == ReportKind::CbcMonteCarlo;
    const std::vector<const LineLayout*> lines = recordValueLines(check.layout);

    // Every record read first; those whose inputs read are computed on the
    // check's threads, each computation writing its own slot only.
    std::vector<SectionSlots> parts(sections.size());
    std::vector<std::pair<const MonteCarloSection*, Slot*>> work;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        SectionSlots& part = parts[s];
        const Section& section = *sections[s].section;
        part.section = {cbc ? ChainingMode::Cbc : ChainingMode::Ecb, file.direction, sections[s].keyLen,
                        check.blockLen};
        takeValues(check, section.values, sectionValueLines(check.layout), section.where,
                   recordContext(sections[s].keyLen, -1));
        const auto records =
            placeRecords(check, section, 0, MonteCarloRecords, lines.size(), sections[s].last);
        part.slots.resize(records.size());
        for (std::size_t k = 0; k < records.size(); ++k) {
            if (records[k] != nullptr) {
                fillSlot(check, part, *records[k], static_cast<long>(k), lines, part.slots[k]);
                if (part.slots[k].inputRead) {
                    work.emplace_back(&part.section, &part.slots[k]);
                }
            }
        }
    }
    parallelFor(work.size(), check.jobs, [&](std::size_t k) {
        monteCarloRecord(check.cipher, *work[k].first, work[k].second->input, work[k].second->own);
    });

    for (SectionSlots& part : parts) {
        Chain(check, part).run();
    }
}

}  // namespace rijndael::check
