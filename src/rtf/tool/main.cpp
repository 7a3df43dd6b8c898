// quelvaro-rtf FILE [--html]: what the RTF reader makes of a file, as text or as HTML.
#include "rtf.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reading a file of several megabytes and writing its HTML spends about half the time in
// page faults of freshly grown memory. The C library backs its heap with transparent huge
// pages when told so at start-up, so for big files the tool starts itself again once with
// that setting (unless the user chose allocator settings already).
void restartWithHugePages(int argc, char **argv)
{
    if (std::getenv("GLIBC_TUNABLES"))
        return;
    const char *path = nullptr;
    for (int i = 1; i < argc && !path; ++i)
        if (argv[i][0] != '-')
            path = argv[i];
    struct stat st;
    if (!path || ::stat(path, &st) != 0 || st.st_size < 1024 * 1024)
        return;
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864", 1);
    ::execv("/proc/self/exe", argv);
    ::unsetenv("GLIBC_TUNABLES"); // could not start again: go on as we are
}

} // namespace

int main(int argc, char **argv)
{
    restartWithHugePages(argc, argv);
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
