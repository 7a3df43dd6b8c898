#include "rtf.h"
#include "tokenizer.h"

namespace rtf {

namespace {
// Where the document begins, past the whitespace before it.
qsizetype documentStart(QByteArrayView bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[start])) {
        ++start;
    }
    return start;
}
} // namespace

bool isDocument(QByteArrayView bytes)
{
    return bytes.sliced(documentStart(bytes)).startsWith("{\\rtf");
}

bool isCut(QByteArrayView bytes)
{
    if (!isDocument(bytes)) {
        return false;
    }
    Tokenizer tokens(bytes.sliced(documentStart(bytes)));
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
