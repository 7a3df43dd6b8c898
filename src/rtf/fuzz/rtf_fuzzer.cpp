// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: any bytes through the RTF reader, then the document back through the writer.
#include "rtf/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTextDocument doc;
    rtf::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), doc);
    const QByteArray again = rtf::write(doc);
    QTextDocument second;
    rtf::read(again, second);
    return 0;
}
