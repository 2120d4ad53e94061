// Fuzz target: motion movies (".m"). The file is loaded as a movie picture
// and played at a spread of times, forwards, backwards and past both ends,
// so that parsing, index lookups, record steps, link chains and every frame
// format are reached. Whatever the bytes, nothing reads outside them, no
// chain loops and the picture stays consistent with its size.
#include <cstdint>

#include "animation/MotionMovie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vek::TARGB8888Movie movie;
    if (!movie.Load({data, size})) return 0;
    const int64_t length = movie.Length();
    const int32_t times[] = {0, 1, static_cast<int32_t>(length / 2), static_cast<int32_t>(length / 3), -5,
                             static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length), INT32_MAX, 7};
    for (int32_t t : times) {
        movie.SelectTime(t);
        const vek::TARGB8888* p = movie.Picture();
        if (p->Width() > 0) {
            volatile uint32_t corner = p->ScanLine(p->Height() - 1)[p->Width() - 1];
            (void)corner;
        }
    }
    return 0;
}
