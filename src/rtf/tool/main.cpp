// quelvaro-rtf FILE [--html]: what the RTF reader makes of a file, as text or as HTML.
#include "rtf.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts and images need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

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
    QByteArray out = (html ? doc.toHtml() : doc.toPlainText()).toUtf8();
    if (!out.endsWith('\n'))
        out.append('\n');
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
