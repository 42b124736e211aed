// libFuzzer entry: every input must pass checkDateInput; a failed property aborts, so the
// fuzzer keeps the input.
#include "fuzz/DateFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString failure = checkDateInput(data, size);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "property failed: %s\n", qUtf8Printable(failure));
        std::abort();
    }
    return 0;
}
