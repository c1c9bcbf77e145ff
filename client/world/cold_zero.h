#pragma once
// Zeroing a table far larger than the caches. An ordinary memset reads every line in before it
// writes it; streaming stores write the zeros straight out, several times faster over megabytes.
// The zeroed lines are then not cached, which costs nothing for a block the caches could not keep.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline void ZeroColdBlock(void* block, std::size_t size) {
    auto* p = static_cast<unsigned char*>(block);
#if defined(__SSE2__)
    constexpr std::size_t kLine = 64;
    // Below a few lines the fences and the ragged ends would cost more than they save.
    if (size >= 4 * kLine) {
        const std::size_t head = (kLine - std::uintptr_t(p) % kLine) % kLine;
        std::memset(p, 0, head);
        p += head;
        size -= head;
        const __m128i zero = _mm_setzero_si128();
        for (; size >= kLine; p += kLine, size -= kLine) {
            auto* line = reinterpret_cast<__m128i*>(p);
            _mm_stream_si128(line, zero);
            _mm_stream_si128(line + 1, zero);
            _mm_stream_si128(line + 2, zero);
            _mm_stream_si128(line + 3, zero);
        }
        // Streaming stores are weakly ordered: fenced before anything else sees the block.
        _mm_sfence();
    }
#endif
    std::memset(p, 0, size);
}
