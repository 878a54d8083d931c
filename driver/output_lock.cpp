/*
 * Turns the result of lockDirectory into a return or a fatal message, so a caller that gets
 * control back holds the lock.
 */
#include "driver/output_lock.h"

#include <cerrno>
#include <cstring>

#include "driver/console.h"
#include "driver/directory_lock.h"
#include "text/escape.h"

namespace rijndael {

void lockOutputDirectory(int directory, const std::string& shownName) {
    // Escaped before the lock attempt, so escapedText cannot disturb the errno that strerror reads
    // below.
    const std::string shown = shownName.empty() ? "." : escapedText(shownName);
    switch (lockDirectory(directory)) {
        case DirectoryLock::Taken: return;
        case DirectoryLock::HeldByAnother:
            // No break needed: fatalMessage does not return.
            fatalMessage(("Another run is writing reports in " + shown).c_str());
        case DirectoryLock::Failed: break;
    }
    fatalMessage(("Cannot lock output directory " + shown + ": " + std::strerror(errno)).c_str());
}

}  // namespace rijndael
