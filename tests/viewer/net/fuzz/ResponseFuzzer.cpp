// Arbitrary response bytes, cut into reads at arbitrary points, through the header reader and
// the date parser.
#include "viewer/net/HttpDate.h"
#include "viewer/net/ResponseReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose the read sizes; a size 0 read stands for a failed receive.
    const std::size_t stride = 1 + data[0] % 97;
    const std::size_t jitter = data[1];
    data += 2;
    size -= 2;

    (void)vexa::ParseHttpDate(std::string_view(reinterpret_cast<const char*>(data), size));

    vexa::THttpCli fetch;
    fetch.State = vexa::fsAwaitingHeader;
    std::size_t at = 0;
    int turn = 0;
    while (at < size) {
        const std::size_t want = std::min(size - at, (stride * (1 + (jitter + turn++) % 7)) * 13);
        vexa::ReadFetchWith(fetch, [&](char* into, int capacity) {
            const std::size_t n = std::min<std::size_t>(want, static_cast<std::size_t>(capacity));
            std::memcpy(into, data + at, n);
            at += n;
            return static_cast<int>(n);
        });
        if (fetch.HeldLen > vexa::kMaxHeldHeader) {
            __builtin_trap();
        }
    }
    return 0;
}
