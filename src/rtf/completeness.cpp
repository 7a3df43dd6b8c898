#include "rtf.h"
#include "tokenizer.h"

namespace rtf {

bool isCut(QByteArrayView bytes)
{
    // Past the whitespace before the document.
    qsizetype start = 0;
    while (start < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[start])) {
        ++start;
    }
    if (!bytes.sliced(start).startsWith("{\\rtf")) {
        return false;
    }
    Tokenizer tokens(bytes.sliced(start));
    int depth = 0;
    for (Token t = tokens.next(); t.kind != TokenKind::End; t = tokens.next()) {
        if (t.kind == TokenKind::GroupOpen) {
            ++depth;
        } else if (t.kind == TokenKind::GroupClose && --depth == 0) {
            return false; // what follows the document is not part of it
        }
    }
    return depth > 1;
}

} // namespace rtf
