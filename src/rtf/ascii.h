// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's and the HTML writer's common case, printable ASCII, copied in blocks: most of
// every text is letters, digits, punctuation and single spaces, which need no decoding on the
// way in nor escaping on the way out. Each function copies the longest run it can take at the
// start and says how long it was; what follows the run is the caller's to handle one character
// at a time.
#pragma once

#include <QChar>
#include <QtGlobal>

#include <bit>

// The vector paths are taken where the processor has SSE2, unless the build asks for the
// portable paths alone (QUELVARO_RTF_PORTABLE, as the build of the reader's tests for
// processors without it does).
#if defined(__SSE2__) && !defined(QUELVARO_RTF_PORTABLE)
#define QUELVARO_RTF_SSE2 1
#include <emmintrin.h>
#endif

namespace rtf {

// Widens the bytes from `in` that are printable ASCII (0x20 to 0x7E) into `out`, which has
// room for `n` characters, and returns how many there were.
inline qsizetype widenPrintableAscii(const char *in, qsizetype n, QChar *out)
{
    qsizetype done = 0;
#if defined(QUELVARO_RTF_SSE2)
    const __m128i zero = _mm_setzero_si128();
    while (n - done >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        // Bytes from 0x80 up are negative as signed ones, so below 0x20 too.
        const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                         _mm_cmpgt_epi8(v, _mm_set1_epi8(0x7E)));
        auto *to = reinterpret_cast<__m128i *>(out + done);
        _mm_storeu_si128(to, _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(v, zero));
        if (const int mask = _mm_movemask_epi8(bad))
            return done + std::countr_zero(unsigned(mask));
        done += 16;
    }
#endif
    for (; done < n; ++done) {
        const auto b = static_cast<unsigned char>(in[done]);
        if (b < 0x20 || b > 0x7E)
            break;
        out[done] = QChar(char16_t(b));
    }
    return done;
}

// Narrows the characters from `in` that HTML takes as they are into `out`, which has room for
// `n` bytes, and returns how many there were: printable ASCII but & < > ", and spaces that
// follow no space (a space after a space, or after one before `in` when `afterSpace`, is
// written otherwise, for HTML would fold it). Works in whole blocks of eight; what is shorter
// is left to the caller.
inline qsizetype narrowPlainHtml(const char16_t *in, qsizetype n, bool afterSpace, char *out)
{
    qsizetype done = 0;
#if defined(QUELVARO_RTF_SSE2)
    const auto is = [](__m128i v, char16_t c) {
        return _mm_cmpeq_epi16(v, _mm_set1_epi16(short(c)));
    };
    while (n - done >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        // Units from 0x8000 up are negative as signed ones, so below 0x20 too.
        __m128i bad = _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)),
                                   _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7E)));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(is(v, u'&'), is(v, u'<')),
                                             _mm_or_si128(is(v, u'>'), is(v, u'"'))));
        const __m128i space = is(v, u' ');
        // Each lane beside the one before it; the first beside the character before the block.
        __m128i before = _mm_slli_si128(space, 2);
        if (done == 0 ? afterSpace : in[done - 1] == u' ')
            before = _mm_insert_epi16(before, 0xFFFF, 0);
        bad = _mm_or_si128(bad, _mm_and_si128(space, before));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + done), _mm_packus_epi16(v, v));
        if (const int mask = _mm_movemask_epi8(bad))
            return done + std::countr_zero(unsigned(mask)) / 2;
        done += 8;
    }
#else
    Q_UNUSED(in);
    Q_UNUSED(n);
    Q_UNUSED(afterSpace);
    Q_UNUSED(out);
#endif
    return done;
}

} // namespace rtf
