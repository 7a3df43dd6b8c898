// SPDX-License-Identifier: GPL-3.0-or-later
#include "printed.h"
#include "recorder.h"
#include "tools.h"

#include "bitmap.h"
#include "contentpath.h"
#include "properties.h"

#include "rtf/rtf.h"
#include "toolkit/dialogs.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/printdialog.h"
#include "toolkit/richview.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDirIterator>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <QtMath>

#include <limits>

using namespace toolkit;

class TestToolkit : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;

    static QByteArray validBmp(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }

    // A BMP with a 40-byte info header, then `pixels`: the header says what a test needs it to.
    static QByteArray handMadeBmp(qint32 width, qint32 height, quint16 bpp,
                                  const QByteArray &pixels, quint32 compression = 0)
    {
        QByteArray b(54, '\0');
        b[0] = 'B';
        b[1] = 'M';
        qToLittleEndian<quint32>(54 + pixels.size(), b.data() + 2);
        qToLittleEndian<quint32>(54, b.data() + 10);
        qToLittleEndian<quint32>(40, b.data() + 14);
        qToLittleEndian<qint32>(width, b.data() + 18);
        qToLittleEndian<qint32>(height, b.data() + 22);
        qToLittleEndian<quint16>(1, b.data() + 26);
        qToLittleEndian<quint16>(bpp, b.data() + 28);
        qToLittleEndian<quint32>(compression, b.data() + 30);
        qToLittleEndian<quint32>(pixels.size(), b.data() + 34);
        return b + pixels;
    }

    static QString failureOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const Failure &failure) {
            return failure.text();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        installFonts();
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void contentPathsResolveAgainstTheWorkingDirectory()
    {
        QCOMPARE(resolveContentPath(QStringLiteral("Pic\\kep2 .bmp")),
                 QDir::current().filePath(QStringLiteral("Pic/kep2 .bmp")));
        fixture::writeFile(QStringLiteral("Pic/Case.bmp"), validBmp({3, 3}));
        Picture p(nullptr);
        // Names are matched case for case.
        QCOMPARE(failureOf([&] { p.loadFromFile(QStringLiteral("pic\\case.bmp")); }),
                 QStringLiteral("Cannot open file pic\\case.bmp"));
        p.loadFromFile(QStringLiteral("Pic\\Case.bmp"));
        QCOMPARE(p.pixmap().size(), QSize(3, 3));
    }

    void contentFilesAreReadWholeUpToTheirLimit()
    {
        const QByteArray text(100, 'x');
        fixture::writeFile(QStringLiteral("testi/small.rtf"), text);
        const QString path = QStringLiteral("testi\\small.rtf");
        const QByteArray bytes = readContentFile(path, 64 * 1024 * 1024);
        QCOMPARE(bytes, text);
        // The buffer is the file's size, not the limit's.
        QVERIFY2(bytes.capacity() < 4096, QByteArray::number(bytes.capacity()));
        QCOMPARE(readContentFile(path, 100), text);
        QCOMPARE(failureOf([&] { readContentFile(path, 99); }),
                 QStringLiteral("Cannot open file testi\\small.rtf"));
    }

    void badBitmapsFailWithTheirPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all; "<dir>": a folder
        const QByteArray good = validBmp({40, 30});
        QTest::newRow("missing") << "missing.bmp" << QByteArray();
        QTest::newRow("empty") << "empty.bmp" << QByteArray("");
        QTest::newRow("directory") << "folder.bmp" << QByteArray("<dir>");
        QTest::newRow("header only") << "header.bmp" << good.left(14);
        QTest::newRow("truncated header") << "trunc.bmp" << good.left(40);
        QTest::newRow("half the pixels") << "half.bmp" << good.left(good.size() / 2);
        QTest::newRow("last row short") << "short.bmp" << good.left(good.size() - 3);
        QTest::newRow("text") << "text.bmp" << QByteArray("not a bitmap at all\n");
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
        QTest::newRow("png") << "png.bmp" << png;
        QByteArray huge = good;
        // A header that claims 100000 x 100000 pixels.
        qToLittleEndian<qint32>(100000, huge.data() + 18);
        qToLittleEndian<qint32>(100000, huge.data() + 22);
        QTest::newRow("huge dimensions") << "huge.bmp" << huge;
    }
    void badBitmapsFailWithTheirPath()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        if (bytes == "<dir>") {
            QDir().mkpath(QStringLiteral("Bad/") + name);
        } else if (!bytes.isNull()) {
            fixture::writeFile(QStringLiteral("Bad/") + name, bytes);
        }
        fixture::writeFile(QStringLiteral("Bad/good.bmp"), validBmp({5, 7}));
        Picture p(nullptr);
        p.loadFromFile(QStringLiteral("Bad\\good.bmp"));
        const QString written = QStringLiteral("Bad\\") + name;
        QCOMPARE(failureOf([&] { p.loadFromFile(written); }),
                 QStringLiteral("Cannot open file ") + written);
        QCOMPARE(p.pixmap().size(), QSize(5, 7)); // the old bitmap stays
    }

    // Hand-made bitmaps of 3 x 2 pixels, each pixel its own colour, in the row orders and
    // depths files come in; the picture must show each pixel where it belongs.
    void bitmapsDecodeEveryRowOrderAndDepth_data()
    {
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("topDown");
        QTest::newRow("24-bit bottom-up") << 24 << false;
        QTest::newRow("24-bit top-down") << 24 << true;
        QTest::newRow("32-bit bottom-up") << 32 << false;
        QTest::newRow("16-bit bottom-up") << 16 << false;
    }
    void bitmapsDecodeEveryRowOrderAndDepth()
    {
        QFETCH(int, bpp);
        QFETCH(bool, topDown);
        const QRgb pixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                   {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(255, 255, 255)}};
        const int stride = (3 * bpp + 31) / 32 * 4;
        QByteArray rows(2 * stride, '\0');
        for (int y = 0; y < 2; ++y) {
            char *row = rows.data() + (topDown ? y : 1 - y) * stride;
            for (int x = 0; x < 3; ++x) {
                const QRgb c = pixels[y][x];
                if (bpp == 16) { // 5-5-5
                    qToLittleEndian<quint16>(
                        quint16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3),
                        row + 2 * x);
                } else {
                    uchar *p = reinterpret_cast<uchar *>(row + x * bpp / 8);
                    p[0] = qBlue(c);
                    p[1] = qGreen(c);
                    p[2] = qRed(c);
                }
            }
        }
        fixture::writeFile(QStringLiteral("Pic/fatto.bmp"),
                           handMadeBmp(3, topDown ? -2 : 2, quint16(bpp), rows));
        Picture p(nullptr);
        p.loadFromFile(QStringLiteral("Pic\\fatto.bmp"));
        const QImage shown = p.pixmap().toImage();
        QCOMPARE(shown.size(), QSize(3, 2));
        const int tolerance = bpp == 16 ? 8 : 0;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const QRgb got = shown.pixel(x, y);
                const QRgb want = pixels[y][x];
                QVERIFY2(qAbs(qRed(got) - qRed(want)) <= tolerance &&
                             qAbs(qGreen(got) - qGreen(want)) <= tolerance &&
                             qAbs(qBlue(got) - qBlue(want)) <= tolerance,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    // A bitmap is whole only with every row its header claims, the largest claims included
    // (a stride times 2^31 - 1 rows does not fit 64 bits); the fast path decodes only what is
    // whole and of its kind.
    void bitmapsAreWholeOnlyWithEveryRow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QSize>("decoded"); // by the fast path; 0 x 0: left to Qt's reader
        constexpr qint32 kMax = std::numeric_limits<qint32>::max();
        constexpr qint32 kMin = std::numeric_limits<qint32>::min();
        const QByteArray rows(2 * 12, 'x'); // 3 x 2 at 24 bits
        QTest::newRow("3 x 2") << handMadeBmp(3, 2, 24, rows) << true << QSize(3, 2);
        QTest::newRow("3 x 2 top-down") << handMadeBmp(3, -2, 24, rows) << true << QSize(3, 2);
        QTest::newRow("3 x 2, a byte short")
            << handMadeBmp(3, 2, 24, rows.chopped(1)) << false << QSize(0, 0);
        QTest::newRow("2^31-1 x 2^31-1 at 24 bits")
            << handMadeBmp(kMax, kMax, 24, rows) << false << QSize(0, 0);
        QTest::newRow("2^31-1 x -2^31 at 32 bits")
            << handMadeBmp(kMax, kMin, 32, rows) << false << QSize(0, 0);
        QTest::newRow("2^31-1 x 2^31-1 at 65535 bits")
            << handMadeBmp(kMax, kMax, 65535, rows) << false << QSize(0, 0);
        const QByteArray runs("\x04\x01\x00\x00\x04\x02\x00\x01", 8); // 8-bit run-length
        QTest::newRow("run-length") << handMadeBmp(4, 2, 8, runs, 1) << true << QSize(0, 0);
        QTest::newRow("run-length, a byte short")
            << handMadeBmp(4, 2, 8, runs, 1).chopped(1) << false << QSize(0, 0);
    }
    void bitmapsAreWholeOnlyWithEveryRow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        QFETCH(QSize, decoded);
        QCOMPARE(bitmap::complete(bytes), complete);
        QCOMPARE(bitmap::decodePlain(bytes).size(), decoded);
    }

    // A RIFF file is cut short when its length claims more than the file holds, whatever the
    // file's size.
    void riffFilesAreCutShortOnlyWhenTheyLackBytes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("cut");
        const QByteArray wave("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
        QTest::newRow("motif whole") << wave << qint64(44) << false;
        QTest::newRow("motif a byte short, a pad byte") << wave << qint64(43) << false;
        QTest::newRow("motif two bytes short") << wave << qint64(42) << true;
        QTest::newRow("motif of the largest size")
            << wave << std::numeric_limits<qint64>::max() << false;
        const QByteArray avi("RIFF\x00\x10\x00\x00"
                             "AVI LIST\x00\x02\x00\x00",
                             20);
        QTest::newRow("film whole") << avi << qint64(0x1008) << false;
        QTest::newRow("film cut short") << avi << qint64(0x800) << true;
        QTest::newRow("film of the largest size")
            << avi << std::numeric_limits<qint64>::max() << false;
        const QByteArray streamed("RIFF\x00\x00\x00\x00"
                                  "AVI LIST\x00\x02\x00\x00",
                                  20);
        QTest::newRow("film of no length, cut inside its header list")
            << streamed << qint64(0x100) << true;
    }
    void riffFilesAreCutShortOnlyWhenTheyLackBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(bool, cut);
        QCOMPARE(riff::cutShort(head, size), cut);
    }

    // The inputs the fuzzers once crashed on, through the code they broke (the sanitizer build
    // is where a crash or undefined behaviour shows), and what must hold of every input.
    void fuzzFixturesAreReadSafely_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        for (const char *kind : {"bitmap", "riff"}) {
            QDirIterator it(QStringLiteral(TOOLKIT_FUZZ_DIR "/%1/crashes").arg(kind), QDir::Files);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.fileName().endsWith(QLatin1String("/README"))) {
                    continue;
                }
                QVERIFY(f.open(QIODevice::ReadOnly));
                QTest::addRow("%s %s", kind, qPrintable(it.fileName()))
                    << QString::fromLatin1(kind) << f.readAll();
            }
        }
    }
    void fuzzFixturesAreReadSafely()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        if (kind == QLatin1String("riff")) {
            QVERIFY(fuzz::riffHolds(bytes));
            return;
        }
        QVERIFY(fuzz::bitmapHolds(bytes));
        // And through the picture, as a file: it shows, or it gets the failure.
        fixture::writeFile(QStringLiteral("Pic/fuzz.bmp"), bytes);
        Picture p(nullptr);
        const QString failure = failureOf([&] { p.loadFromFile(QStringLiteral("Pic\\fuzz.bmp")); });
        QVERIFY(failure.isEmpty() ? !p.pixmap().isNull()
                                  : failure == QStringLiteral("Cannot open file Pic\\fuzz.bmp"));
    }

    // A built-in picture is decoded on a thread of its own once shown; whatever replaces it
    // before it is drawn is what is drawn.
    void builtInPicturesShowTheLastPictureGiven()
    {
        const auto png = [](const char *name, QSize size, Qt::GlobalColor colour) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            const QString path = QDir::current().filePath(QLatin1String(name));
            image.save(path, "PNG");
            return path;
        };
        const QString red = png("red.png", {6, 4}, Qt::red);
        const QString blue = png("blue.png", {3, 5}, Qt::blue);
        fixture::writeFile(QStringLiteral("Pic/green.bmp"), validBmp({2, 2}));
        const auto shown = [](const Picture &p) {
            const QImage i = p.pixmap().toImage();
            return QStringLiteral("%1x%2 %3")
                .arg(i.width())
                .arg(i.height())
                .arg(i.isNull() ? QStringLiteral("none") : QColor(i.pixel(0, 0)).name());
        };
        QWidget window;
        window.resize(20, 20);
        auto *hidden = new Picture(&window);
        hidden->setBuiltin(red); // given before its window is shown
        auto *replaced = new Picture(&window);
        replaced->setBuiltin(red);
        auto *rebuilt = new Picture(&window);
        rebuilt->setBuiltin(red);
        window.show();
        replaced->loadFromFile(QStringLiteral("Pic\\green.bmp")); // while red is decoding
        rebuilt->setBuiltin(blue);
        auto *late = new Picture(&window);
        late->setBuiltin(blue);
        late->show(); // given while its window is up
        QCOMPARE(shown(*hidden), QStringLiteral("6x4 #ff0000"));
        QCOMPARE(shown(*replaced), QStringLiteral("2x2 #008080"));
        QCOMPARE(shown(*rebuilt), QStringLiteral("3x5 #0000ff"));
        QCOMPARE(shown(*late), QStringLiteral("3x5 #0000ff"));
        // A picture that is never shown is still drawn when asked for.
        Picture never(nullptr);
        never.setBuiltin(red);
        QCOMPARE(shown(never), QStringLiteral("6x4 #ff0000"));
    }

    void guardShowsTheErrorBoxAndKeepsEarlierSteps()
    {
        RecordingResponder r;
        QStringList steps;
        guard([&] {
            steps << QStringLiteral("one");
            throw cannotOpenFile(QStringLiteral("testi\\x.rtf"));
            steps << QStringLiteral("two");
        });
        guard([&] { throw std::runtime_error("boom"); });
        // A text that already ends with its full stop gets no second one.
        guard([&] { throw Failure(QStringLiteral("Resource not found.")); });
        guard([&] { steps << QStringLiteral("after"); });
        QCOMPARE(steps, (QStringList{QStringLiteral("one"), QStringLiteral("after")}));
        QCOMPARE(r.boxes.size(), 3);
        QCOMPARE(r.boxes[0].text, QStringLiteral("Cannot open file testi\\x.rtf."));
        QCOMPARE(r.boxes[0].title,
                 QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        QCOMPARE(int(r.boxes[0].kind), int(BoxKind::Error));
        QCOMPARE(r.boxes[0].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(r.boxes[1].text, QStringLiteral("boom."));
        QCOMPARE(r.boxes[2].text, QStringLiteral("Resource not found."));
    }

    // A failure is reported once: while its box is up, the same text from the same source
    // raised again (a timer ticking under the box) shows no other box; another text, or the
    // same text from another source, does, and so does the same failure once the box is gone.
    // A failure told by a signal is posted: its box comes up from the event loop.
    void aFailureIsShownOnceWhileItsBoxIsUp_data()
    {
        QTest::addColumn<bool>("firstPosted");
        QTest::addColumn<bool>("againPosted");
        QTest::addColumn<bool>("otherSource");
        QTest::addColumn<QString>("againText");
        QTest::addColumn<bool>("afterwards"); // raised again once the first box has ended
        QTest::addColumn<int>("boxes");
        const QString same = QStringLiteral("Could not decode stream.");
        const QString other = QStringLiteral("Cannot open file x.");
        QTest::newRow("posted, then raised under its box")
            << true << false << false << same << false << 1;
        QTest::newRow("posted twice") << true << true << false << same << false << 1;
        QTest::newRow("raised, then posted under its box")
            << false << true << false << same << false << 1;
        QTest::newRow("raised twice") << false << false << false << same << false << 1;
        QTest::newRow("another source") << true << false << true << same << false << 2;
        QTest::newRow("another text") << true << false << false << other << false << 2;
        QTest::newRow("after the box") << true << false << false << same << true << 2;
    }
    void aFailureIsShownOnceWhileItsBoxIsUp()
    {
        QFETCH(bool, firstPosted);
        QFETCH(bool, againPosted);
        QFETCH(bool, otherSource);
        QFETCH(QString, againText);
        QFETCH(bool, afterwards);
        QFETCH(int, boxes);
        const int player = 0;
        const int otherPlayer = 0;
        const Failure first(QStringLiteral("Could not decode stream."), &player);
        const Failure again(againText, otherSource ? &otherPlayer : &player);
        const auto raise = [](bool posted, const Failure &failure) {
            if (posted) {
                postFailure(failure);
            } else {
                guard([&] { throw failure; });
            }
        };

        struct UnderTheBox : RecordingResponder
        {
            std::function<void()> whileUp;
            int messageBox(const Box &box, QWidget *parent) override
            {
                RecordingResponder::messageBox(box, parent);
                if (whileUp) {
                    std::exchange(whileUp, {})();
                    QCoreApplication::processEvents(); // what was posted meanwhile
                }
                return 0;
            }
        } r;
        if (!afterwards) {
            r.whileUp = [&] { raise(againPosted, again); };
        }
        raise(firstPosted, first);
        if (firstPosted) {
            QCOMPARE(r.boxes.size(), 0); // not shown inside the call that told of it
        }
        QTRY_VERIFY(!r.boxes.isEmpty());
        if (afterwards) {
            raise(againPosted, again);
        }
        QTest::qWait(50);
        QCOMPARE(r.boxes.size(), boxes);
        QCOMPARE(r.boxes.last().text, boxes == 1 ? first.text() : again.text());
    }

    // A box put up while another is up stands lower and to the right of it, whichever window
    // it belongs to: two boxes of one window are as wide as their title and would otherwise
    // lie exactly over one another, the first hidden.
    void aBoxOverAnotherStandsLowerAndRight()
    {
        QWidget window;
        window.resize(640, 480);
        window.show();
        QRect first;
        QRect second;
        auto box = [](const QString &text) -> QMessageBox * {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *mb = qobject_cast<QMessageBox *>(w);
                if (mb && mb->isVisible() && mb->text() == text) {
                    return mb;
                }
            }
            return nullptr;
        };
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(0, &window, [&] {
                if (QMessageBox *a = box(QStringLiteral("Primo."))) {
                    first = a->geometry();
                }
                if (QMessageBox *b = box(QStringLiteral("Secondo."))) {
                    second = b->geometry();
                    b->reject();
                }
            });
            showErrorBox(QStringLiteral("Secondo"), &window);
            if (QMessageBox *a = box(QStringLiteral("Primo."))) {
                a->reject();
            }
        });
        showErrorBox(QStringLiteral("Primo"), &window);
        QVERIFY(first.isValid());
        QVERIFY(second.isValid());
        QVERIFY2(second.left() > first.left() && second.top() > first.top(),
                 qPrintable(QStringLiteral("the first box at %1,%2, the second at %3,%4")
                                .arg(first.left())
                                .arg(first.top())
                                .arg(second.left())
                                .arg(second.top())));
    }

    void labelsResizeToTheirCaptionWhenTheProgramChangesThem()
    {
        QWidget parent;
        Label label(&parent);
        label.setGeometry(100, 50, 385, 33);
        label.setLabelFont(font(19, Underline));
        label.setInitialCaption(QStringLiteral(" Il problema della retrogradazione dei pianeti"));
        QCOMPARE(label.geometry(), QRect(100, 50, 385, 33)); // creation settings keep the size
        const QFontMetrics fm(label.font());
        label.setCaption(QStringLiteral("I processi"));
        QCOMPARE(label.geometry(),
                 QRect(100, 50, fm.horizontalAdvance(QStringLiteral("I processi")), fm.height()));
        label.resize(300, 80);
        label.setColor(Qt::red);
        QCOMPARE(label.size(),
                 QSize(fm.horizontalAdvance(QStringLiteral("I processi")), fm.height()));
        QCOMPARE(label.pos(), QPoint(100, 50));
    }

    void labelClicksAndMovesReachOnlyItsRectangle()
    {
        QWidget parent;
        parent.resize(300, 200);
        Label label(&parent);
        label.setGeometry(10, 10, 50, 20);
        int clicks = 0;
        int moves = 0;
        connect(&label, &Label::clicked, this, [&] { ++clicks; });
        connect(&label, &Label::mouseMoved, this, [&] { ++moves; });
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(150, 150));
        QTest::mouseMove(&label, QPoint(6, 6));
        QCOMPARE(clicks, 1);
        QVERIFY(moves >= 1);
    }

    void menuMarksChangeOnlyWhenTheProgramSaysSo()
    {
        QMenu menu;
        MenuItem item(&menu, QStringLiteral("Audio"));
        item.setChecked(true);
        bool seen = false;
        connect(&item, &MenuItem::clicked, this, [&] { seen = item.checked(); });
        item.action()->trigger();
        QVERIFY(seen); // the handler reads the mark as it was
        QVERIFY(item.checked());
        QVERIFY(item.action()->isChecked());
        item.setChecked(false);
        item.action()->trigger();
        QVERIFY(!item.checked());
        QVERIFY(!item.action()->isChecked());
    }

    void richViewReplacesItsTextAndKeepsItOnFailure()
    {
        QByteArray longText = "{\\rtf1\\ansi ";
        for (int i = 0; i < 300; ++i) {
            longText += "Riga " + QByteArray::number(i) + "\\par\n";
        }
        longText += "}";
        fixture::writeFile(QStringLiteral("testi/lungo.rtf"), longText);
        fixture::writeFile(QStringLiteral("testi/breve.rtf"), "{\\rtf1\\ansi Breve testo\\par}");
        RichView view(nullptr);
        view.resize(300, 200);
        view.show();
        view.loadFromFile(QStringLiteral("testi\\lungo.rtf"));
        QVERIFY(view.toPlainText().contains(QStringLiteral("Riga 299")));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.loadFromFile(QStringLiteral("testi\\lungo.rtf"));
        QCOMPARE(view.verticalScrollBar()->value(), 0); // shown from its beginning
        QCOMPARE(failureOf([&] { view.loadFromFile(QStringLiteral("testi\\manca.rtf")); }),
                 QStringLiteral("Cannot open file testi\\manca.rtf"));
        QDir().mkpath(QStringLiteral("testi/cartella.rtf"));
        QCOMPARE(failureOf([&] { view.loadFromFile(QStringLiteral("testi\\cartella.rtf")); }),
                 QStringLiteral("Cannot open file testi\\cartella.rtf"));
        QVERIFY(view.toPlainText().contains(QStringLiteral("Riga 299")));
        // A text cut short inside its body is refused as unreadable; one that lacks only its
        // final brace, as some writers leave them, reads.
        fixture::writeFile(QStringLiteral("testi/tronco.rtf"),
                           "{\\rtf1\\ansi{\\pard Prima met\\'e0 del testo, e poi");
        QCOMPARE(failureOf([&] { view.loadFromFile(QStringLiteral("testi\\tronco.rtf")); }),
                 QStringLiteral("Cannot open file testi\\tronco.rtf"));
        QVERIFY(view.toPlainText().contains(QStringLiteral("Riga 299")));
        fixture::writeFile(QStringLiteral("testi/aperto.rtf"), "{\\rtf1\\ansi Senza graffa\\par");
        view.loadFromFile(QStringLiteral("testi\\aperto.rtf"));
        QCOMPARE(view.toPlainText().trimmed(), QStringLiteral("Senza graffa"));
        view.loadFromFile(QStringLiteral("testi\\breve.rtf"));
        QVERIFY(view.toPlainText().contains(QStringLiteral("Breve testo")));
        QVERIFY(!view.toPlainText().contains(QStringLiteral("Riga")));
    }

    // A text is read up to the view's budget; a byte more, and it is refused like a file that
    // cannot be read.
    void richViewRefusesATextBeyondItsBudget()
    {
        const auto textOf = [](qint64 bytes) {
            QByteArray rtf = "{\\rtf1\\ansi ";
            const QByteArray line = "Il moto della Terra intorno al Sole.\\par\n";
            while (rtf.size() + line.size() < bytes) {
                rtf += line;
            }
            return rtf + QByteArray(bytes - rtf.size() - 1, ' ') + '}';
        };
        fixture::writeFile(QStringLiteral("testi/breve.rtf"), "{\\rtf1\\ansi Breve testo\\par}");
        fixture::writeFile(QStringLiteral("testi/limite.rtf"), textOf(RichView::kMaxTextBytes));
        fixture::writeFile(QStringLiteral("testi/oltre.rtf"), textOf(RichView::kMaxTextBytes + 1));
        RichView view(nullptr);
        view.loadFromFile(QStringLiteral("testi\\breve.rtf"));
        QCOMPARE(failureOf([&] { view.loadFromFile(QStringLiteral("testi\\oltre.rtf")); }),
                 QStringLiteral("Cannot open file testi\\oltre.rtf"));
        QCOMPARE(view.toPlainText().trimmed(), QStringLiteral("Breve testo"));
        view.loadFromFile(QStringLiteral("testi\\limite.rtf"));
        QVERIFY(view.toPlainText().startsWith(QStringLiteral("Il moto della Terra")));
    }

    // A text loaded before its view is first shown is laid out once, for the width it is
    // shown at; from then on it follows the view's width.
    void richViewLaysTheTextOutAtTheWidthItIsShownAt()
    {
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 40; ++i) {
            rtf += "Paragrafo " + QByteArray::number(i) +
                   ": una riga abbastanza lunga da andare a capo nella vista.\\par\n";
        }
        rtf += "}";
        fixture::writeFile(QStringLiteral("testi/largo.rtf"), rtf);
        const auto heightAt = [&rtf](int width) {
            QTextDocument reference;
            rtf::read(rtf, reference);
            reference.setTextWidth(width);
            return reference.size().height();
        };
        const auto check = [&](const RichView &view) {
            const int width = view.viewport()->width();
            QCOMPARE(view.document()->pageSize().width(), qreal(width));
            QCOMPARE(view.document()->size().height(), heightAt(width));
            QCOMPARE(view.verticalScrollBar()->maximum(),
                     qCeil(heightAt(width)) - view.viewport()->height());
        };
        QWidget window;
        auto *view = new RichView(&window);
        view->setGeometry(0, 0, 300, 200);
        view->loadFromFile(QStringLiteral("testi\\largo.rtf"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->verticalScrollBar()->isVisible());
        check(*view);
        view->resize(450, 200);
        QCOMPARE(view->viewport()->width(), 450 - view->verticalScrollBar()->width());
        check(*view);
    }

    void richViewCopiesTheSelectionWithItsFormatting()
    {
        RichView view(nullptr);
        view.setReadOnly(true);
        view.setHtml(QStringLiteral("<p>Il <b>moto</b> <i>retrogrado</i> di Marte</p>"));
        view.copySelection(); // nothing selected: the clipboard is left alone
        QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
        view.copySelection();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("prima"));
        view.selectAllText();
        view.copySelection();
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->text(), QStringLiteral("Il moto retrogrado di Marte"));
        QVERIFY(mime->html().startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY2(mime->html().contains(QStringLiteral("<b>moto</b> <i>retrogrado</i>")),
                 qPrintable(mime->html()));
        QVERIFY(mime->hasFormat(QStringLiteral("text/rtf")));
        QVERIFY(mime->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
    }

    void richViewCopiesThePicturesOfTheSelection()
    {
        // The pictures are the view's document's; the copy carries them by value.
        RichView view(nullptr);
        view.setReadOnly(true);
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 10));
        view.document()->addResource(QTextDocument::ImageResource, QUrl("rtf-image:1"), image);
        QTextCursor cursor(view.document());
        cursor.insertText(QStringLiteral("Marte "));
        cursor.insertImage(QStringLiteral("rtf-image:1"));
        view.selectAllText();
        view.copySelection();
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QVERIFY(mime->html().contains(QStringLiteral("<img src=\"data:image/png;base64,")));
        QVERIFY(mime->data(QStringLiteral("text/rtf")).contains("\\pngblip"));
    }

    void richViewPrintsTheWholeTextAsOneTitledJob()
    {
        QUELVARO_REQUIRE_TOOL("pdfinfo");
        RichView view(nullptr);
        QString html;
        for (int i = 0; i < 200; ++i) {
            html +=
                QStringLiteral("<p style=\"font-size:12pt\">Paragrafo numero %1 della stampa.</p>")
                    .arg(i);
        }
        view.setHtml(html);
        view.selectAllText();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("stampa.pdf"));
        printer.setOutputFileName(pdf);
        view.printDocument(printer, QStringLiteral("Approfondimenti"), QString());

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Title:\\s+Approfondimenti"))),
                 qPrintable(out));
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
        QVERIFY(pages.hasMatch());
        // 200 lines of 12 pt text (about 17 pt apart with their spacing) fill several A4 or Letter
        // pages.
        QVERIFY2(pages.captured(1).toInt() >= 4 && pages.captured(1).toInt() <= 10,
                 qPrintable(out));

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(printed.contains(QStringLiteral("Paragrafo numero 0 della stampa.")));
        QVERIFY(printed.contains(QStringLiteral("Paragrafo numero 199 della stampa.")));
    }

    // The printer the print dialog sets up keeps 15 mm clear on every side of the sheet, and
    // every page ends with the footer and its number; margins the user has set instead are
    // kept, and a footer too long for its line gives way before the page's number.
    void richViewPrintsWithinTheMarginsWithAFooter_data()
    {
        QTest::addColumn<double>("userMargin"); // 0: as the dialog's printer starts
        QTest::addColumn<QString>("footer");
        QTest::addColumn<double>("margin");
        QTest::newRow("the dialog's margins")
            << 0.0 << QStringLiteral("Quelvaro - Tolomeo e l'Almagesto") << 15.0;
        QTest::newRow("margins the user chose")
            << 8.0 << QStringLiteral("Quelvaro - Titolo") << 8.0;
        QTest::newRow("a footer longer than its line")
            << 0.0 << QStringLiteral("Quelvaro - ") + QStringLiteral("Tolomeo ").repeated(40)
            << 15.0;
    }
    void richViewPrintsWithinTheMarginsWithAFooter()
    {
        QFETCH(double, userMargin);
        QFETCH(QString, footer);
        QFETCH(double, margin);
        QUELVARO_REQUIRE_TOOL("pdftotext");
        QUELVARO_REQUIRE_TOOL("pdftoppm");
        RichView view(nullptr);
        // Long lines, which would run to the sheet's edge, and enough of them for three pages.
        QString html;
        for (int i = 0; i < 120; ++i) {
            html += QStringLiteral("<p style=\"font-size:12pt\">%1 riga numero %2.</p>")
                        .arg(QStringLiteral("Lungo testo della stampa senza fine, ").repeated(3))
                        .arg(i);
        }
        view.setHtml(html);
        PrintDialog dialog(nullptr);
        QPrinter &printer = dialog.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("margini.pdf"));
        printer.setOutputFileName(pdf);
        if (userMargin > 0) {
            printer.setPageMargins(QMarginsF(userMargin, userMargin, userMargin, userMargin),
                                   QPageLayout::Millimeter);
        }
        view.printDocument(printer, QStringLiteral("Approfondimenti"), footer);

        const QList<printed::Page> pages = printed::read(pdf);
        QVERIFY2(pages.size() >= 3 && !pages.first().sheet.isNull(),
                 qPrintable(QString::number(pages.size())));
        const QString count = QString::number(pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            const printed::Page &page = pages[i];
            const QMarginsF ink = page.inkMargins();
            const QString where = QStringLiteral("page %1: %2, %3, %4, %5 mm")
                                      .arg(i + 1)
                                      .arg(printed::mm(ink.left()))
                                      .arg(printed::mm(ink.top()))
                                      .arg(printed::mm(ink.right()))
                                      .arg(printed::mm(ink.bottom()));
            // At the margin, not beyond it, and not far inside it (a line runs the text's width).
            for (double side : {ink.left(), ink.top(), ink.right(), ink.bottom()}) {
                QVERIFY2(printed::mm(side) >= margin - 0.2, qPrintable(where));
            }
            QVERIFY2(printed::mm(ink.left()) < margin + 1 && printed::mm(ink.right()) < margin + 4,
                     qPrintable(where));

            const QList<printed::Word> line = page.lastLine();
            const QString text = printed::Page::text(line);
            const QString number = QStringLiteral("pagina %1 di %2").arg(i + 1).arg(count);
            QVERIFY2(text.endsWith(number), qPrintable(text));
            const QString title = text.chopped(number.size()).trimmed();
            if (footer.size() < 100) {
                QCOMPARE(title, footer);
            } else {
                QVERIFY2(title.startsWith(QStringLiteral("Quelvaro - Tolomeo")) &&
                             title.contains(QChar(0x2026)) && title.size() < footer.size(),
                         qPrintable(title));
            }
            // The footer's words end before the number's begin.
            const qsizetype numberWords = 4;
            QVERIFY(line.size() > numberWords);
            QVERIFY(line[line.size() - numberWords - 1].box.right() <
                    line[line.size() - numberWords].box.left());
        }
    }

    // Last: from here on Qt's texts are Italian in this program.
    void qtsOwnDialogsSpeakItalian()
    {
        speakItalian();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Annulla"));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Stampa"));
    }
};

QTEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"
