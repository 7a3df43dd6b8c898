// SPDX-License-Identifier: GPL-3.0-or-later
// Speed and memory of rtf::read against QTextDocument::setHtml of the same document, of
// rtf::writeHtml against QTextDocument::toHtml, and the cost of a table cell.
//   rtf_bench [benchmark options]         timings for our texts, a generated 5 MB file and
//                                         generated tables
//   rtf_bench --generate FILE [BYTES]     writes the generated file (5 MB by default)
//   rtf_bench --generate-table FILE ROWS COLS   writes a generated table
//   rtf_bench --peak rtf|html FILE        peak memory growth of one import, in a fresh process
//   rtf_bench --qt-html RTF HTML          Qt's own HTML of what the reader makes of RTF, for
//                                         --peak html
#include "rtf/html.h"
#include "rtf/rtf.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// A word-processor-like file: styled paragraphs with accents as \'hh and other
// characters as \u, about `bytes` long.
QByteArray generate(qsizetype bytes)
{
    static const char *words[] = {
        "il",       "moto",         "della",   "Terra",      "intorno", "al",          "Sole",
        "secondo",  "Copernico",    "orbite",  "ellittiche", "Keplero", "vide",        "con",
        "il",       "cannocchiale", "Galileo", "le",         "lune",    "di",          "Giove",
        "epicicli", "deferenti",    "Tolomeo", "Almagesto",  "sfere",   "cristalline",
    };
    static const char *accented[] = {"perch\\'e8", "citt\\'e0", "cos\\'ec",   "per\\'f2",
                                     "\\'e9",      "pi\\'f9",   "Niccol\\'f2"};
    static const char *unicode[] = {"\\u8212?", "\\u8364?", "\\u945?\\u946?", "\\u9737?"};
    static const char *aligns[] = {"\\ql", "\\qj", "\\qc", "\\qr"};
    QByteArray out;
    out.reserve(bytes + 4096);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\froman\\fcharset0 Times New "
           "Roman;}{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fmodern\\fcharset0 Courier New;}}\n"
           "{\\colortbl;\\red128\\green0\\blue0;\\red0\\green0\\blue160;\\red0\\green110\\blue0;"
           "}\n";
    quint32 seed = 12345;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int para = 0;
    while (out.size() < bytes) {
        out += "\\pard";
        out += aligns[para % 4];
        out += "\\sb60\\sa120\\li" + QByteArray::number((para % 3) * 360) + "\\f" +
               QByteArray::number(para % 3) + "\\fs" + QByteArray::number(20 + 2 * (para % 5)) +
               " ";
        const int n = 40 + int(next(80));
        for (int w = 0; w < n; ++w) {
            const quint32 kind = next(20);
            QByteArray word = words[next(std::size(words))];
            if (kind == 0)
                word = accented[next(std::size(accented))];
            else if (kind == 1)
                word = unicode[next(std::size(unicode))];
            if (kind == 2)
                out += "{\\b " + word + "}";
            else if (kind == 3)
                out += "{\\i " + word + "}";
            else if (kind == 4)
                out += "{\\cf" + QByteArray::number(1 + next(3)) + " " + word + "}";
            else if (kind == 5)
                out += "{\\fs" + QByteArray::number(16 + 2 * next(10)) + "\\ul " + word + "}";
            else
                out += word;
            out += w + 1 < n ? " " : ".";
        }
        out += "\\par\n";
        ++para;
    }
    out += "}\n";
    return out;
}

// A table as word processors write it: each row described by \trowd and \cellx, then its
// cells, short text in each.
QByteArray generateTable(int rows, int cols)
{
    QByteArray def = "\\trowd\\trgaph108";
    for (int c = 0; c < cols; ++c)
        def += "\\cellx" + QByteArray::number(150 * (c + 1));
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n";
    out.reserve(qsizetype(rows) * (def.size() + cols * 10));
    for (int r = 0; r < rows; ++r) {
        out += def + "\n\\pard\\intbl ";
        for (int c = 0; c < cols; ++c)
            out += QByteArray::number(r % 1000) + "\\cell ";
        out += "\\row\n";
    }
    out += "\\pard fine\\par}\n";
    return out;
}

void readTable(benchmark::State &state, const QByteArray &bytes, qint64 cells)
{
    for (auto _ : state) {
        QTextDocument doc;
        rtf::read(bytes, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["per_cell"] = benchmark::Counter(
        double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What Qt alone asks for the same cells: the table inserted at its final size and each cell's
// text written into it, the least any reader building a QTextTable can spend.
void qtTableFloor(benchmark::State &state, int rows, int cols)
{
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        QTextCursor cur(&doc);
        cur.beginEditBlock();
        QTextTable *t = cur.insertTable(rows, cols);
        int pos = t->firstPosition();
        const QString text = QStringLiteral("123");
        for (int i = 0; i < rows * cols; ++i) {
            cur.setPosition(pos);
            cur.insertText(text);
            pos = cur.position() + 1;
        }
        cur.endEditBlock();
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["per_cell"] =
        benchmark::Counter(double(rows) * cols, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void registerTables()
{
    // One table within the document's cell budget (all of it cells), and the 20,000 x 64
    // one, whose rows past the budget become paragraphs.
    for (const auto &[rows, cols] : {std::pair{250, 64}, std::pair{20000, 64}}) {
        const QByteArray bytes = generateTable(rows, cols);
        const std::string size = std::to_string(rows) + "x" + std::to_string(cols);
        benchmark::RegisterBenchmark(("read_table/" + size).c_str(),
                                     [bytes, cells = qint64(rows) * cols](benchmark::State &s) {
                                         readTable(s, bytes, cells);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("qt_table_floor/250x64",
                                 [](benchmark::State &s) { qtTableFloor(s, 250, 64); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void readRtf(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QTextDocument doc;
        rtf::read(bytes, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void readHtml(benchmark::State &state, const QString &html, qsizetype rtfBytes)
{
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtfBytes);
}

// Memory the finished document keeps, measured by the allocator around one import.
std::size_t retained(const std::function<void(QTextDocument &)> &import,
                     std::unique_ptr<QTextDocument> &keep)
{
    malloc_trim(0);
    const auto used = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd; // small blocks and mapped large ones
    };
    const std::size_t before = used();
    keep = std::make_unique<QTextDocument>();
    import(*keep);
    return used() - before;
}

void registerPair(const std::string &name, const QByteArray &bytes)
{
    QTextDocument doc;
    rtf::read(bytes, doc);
    const QString html = doc.toHtml();
    std::unique_ptr<QTextDocument> a, b;
    const std::size_t rtfMem = retained([&](QTextDocument &d) { rtf::read(bytes, d); }, a);
    const std::size_t htmlMem = retained([&](QTextDocument &d) { d.setHtml(html); }, b);
    benchmark::RegisterBenchmark(("read_rtf/" + name).c_str(),
                                 [bytes, rtfMem](benchmark::State &s) {
                                     readRtf(s, bytes);
                                     s.counters["kept_MB"] = double(rtfMem) / 1e6;
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
    benchmark::RegisterBenchmark(("set_html/" + name).c_str(),
                                 [html, n = bytes.size(), htmlMem](benchmark::State &s) {
                                     readHtml(s, html, n);
                                     s.counters["kept_MB"] = double(htmlMem) / 1e6;
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

// The HTML of what the reader makes of the bytes: ours against Qt's.
void registerWriters(const std::string &name, const QByteArray &bytes)
{
    auto doc = std::make_shared<QTextDocument>();
    rtf::read(bytes, *doc);
    benchmark::RegisterBenchmark(("write_html/" + name).c_str(),
                                 [doc](benchmark::State &s) {
                                     for (auto _ : s)
                                         benchmark::DoNotOptimize(rtf::writeHtml(*doc).size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("to_html/" + name).c_str(),
                                 [doc](benchmark::State &s) {
                                     for (auto _ : s)
                                         benchmark::DoNotOptimize(doc->toHtml().size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(generate(argc > 3 ? std::atoll(argv[3]) : 5 * 1024 * 1024));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--generate-table") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(generateTable(std::atoi(argv[3]), std::atoi(argv[4])));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--qt-html") == 0) {
        QTextDocument doc;
        rtf::read(readFile(QString::fromLocal8Bit(argv[2])), doc);
        QFile f(QString::fromLocal8Bit(argv[3]));
        return f.open(QIODevice::WriteOnly) && f.write(doc.toHtml().toUtf8()) >= 0 ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        // One import in this fresh process: how far the peak resident size grows.
        const QByteArray bytes = readFile(QString::fromLocal8Bit(argv[3]));
        const bool html = std::strcmp(argv[2], "html") == 0;
        QString text;
        if (html)
            text = QString::fromUtf8(bytes);
        {
            QTextDocument warm;
            warm.setHtml(QStringLiteral("<p>x</p>"));
            rtf::read("{\\rtf1 x}", warm);
        }
        const long before = peakKb();
        QTextDocument doc;
        if (html)
            doc.setHtml(text);
        else
            rtf::read(bytes, doc);
        std::printf("%ld\n", peakKb() - before);
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    const QDir texts(QStringLiteral(RTF_TEXTS_DIR));
    for (const QString &name : texts.entryList({QStringLiteral("*.rtf")}, QDir::Files))
        registerPair(name.toStdString(), readFile(texts.filePath(name)));
    const QByteArray big = generate(5 * 1024 * 1024);
    registerPair("generated_5MB", big);
    registerWriters("generated_5MB", big);
    registerTables();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
