// quelvaro-rtf FILE [--html]: what the RTF reader makes of a file, as text or as HTML.
#include "html.h"
#include "rtf.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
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
