#include "check/check_settings.h"

#include <cstdio>

namespace rijndael {

int runCheck(const CheckSettings&) {
    std::fputs("rijndael-vectors check: not implemented yet\n", stderr);
    return 2;
}

}  // namespace rijndael
