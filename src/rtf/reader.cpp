// Interim reader: shows the file's characters as Windows-1252 text.
#include "rtf.h"

#include <QStringDecoder>
#include <QTextDocument>

namespace rtf {

void read(QByteArrayView bytes, QTextDocument &doc)
{
    QStringDecoder dec("Windows-1252");
    doc.setPlainText(dec(bytes));
}

QByteArray write(const QTextDocument &doc)
{
    return doc.toPlainText().toLatin1();
}

} // namespace rtf
