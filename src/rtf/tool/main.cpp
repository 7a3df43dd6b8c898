// SPDX-License-Identifier: GPL-3.0-or-later
// quelvaro-rtf FILE [--html]: what the RTF reader makes of a file, as text or as HTML.
#include "rtf/html.h"
#include "rtf/rtf.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The document of a large file is hundreds of thousands of small allocations over tens of
// megabytes. In 4 KB pages their first touches cost about 10,000 page faults for a 5 MB
// file, a quarter of the tool's time; one heap that grows in large steps, in huge pages
// where the kernel allows them, spares nearly all of them. Only the tool does this: it runs
// once and exits.
void preferHugePages()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // blocks up to 32 MB from the heap
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 256 << 20);
    // Grow the heap once now, and ask for huge pages over what it grew by.
    void *block = std::malloc(16 << 20);
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHuge - 1);
    std::free(block);
    if (block && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    preferHugePages();
    // Reading, plain text and HTML ask nothing of fonts or screens: the reader keeps its
    // pictures as QImage, and the writer reads only what the formats hold. A core application
    // spares the platform plugin and the font database, most of the tool's start-up.
    QCoreApplication app(argc, argv);

    QString path;
    bool html = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--html"))
            html = true;
        else if (path.isEmpty())
            path = args[i];
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: quelvaro-rtf FILE [--html]\n");
        return 2;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quelvaro-rtf: cannot open %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    QTextDocument doc;
    rtf::read(bytes, doc);
    QByteArray out = html ? rtf::writeHtml(doc) : doc.toPlainText().toUtf8();
    if (!out.endsWith('\n'))
        out.append('\n');
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
