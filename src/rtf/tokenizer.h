// SPDX-License-Identifier: GPL-3.0-or-later
// Splits RTF bytes into groups, control words, control symbols, escaped bytes and text.
// Knows nothing about what the words mean; the importer gives them meaning.
#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace rtf {

enum class TokenKind : std::uint8_t
{
    End,        // no more input
    GroupOpen,  // {
    GroupClose, // }
    Word,       // \letters with optional signed parameter
    Symbol,     // \ followed by one non-letter; param holds the character
    HexByte,    // \'hh; param holds the byte, or -1 when the digits are missing
    Text,       // a run of plain bytes (no braces, backslashes or line breaks)
    Binary,     // the raw bytes of \binN
};

struct Token
{
    TokenKind kind = TokenKind::End;
    bool hasParam = false;
    int param = 0;
    // Word: the letters, empty when longer than Tokenizer::MaxWordLength (so it matches no
    // known word). Text and Binary: the bytes.
    QByteArrayView text;
};

class Tokenizer
{
public:
    static constexpr int MaxWordLength = 32;

    explicit Tokenizer(QByteArrayView input)
        : m_begin(input.data()), m_p(input.data()), m_end(input.data() + input.size())
    {
    }

    Token next();

    // Consumes tokens up to and including the brace that closes the current group.
    // Returns false when the input ends first.
    bool skipGroup();

    qsizetype offset() const { return m_p - m_begin; }

private:
    Token control();

    const char *m_begin;
    const char *m_p;
    const char *m_end;
};

} // namespace rtf
