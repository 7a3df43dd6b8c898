#include "recorder.h"

#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/playerbar.h"

#include "jpegsize.h"
#include "mediapipeline.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gst/gst.h>
#include <sys/stat.h>

#include <cmath>

using toolkit::MediaPlayer;
using toolkit::PlayerBar;
using Button = PlayerBar::Button;

namespace {

// A small Motion-JPEG AVI made by the media service itself, of its test source's pattern
// with `pattern` as the source's further properties. The frames are turned into Y'CbCr as
// JPEG has it, BT.601 over the full range.
bool writeAvi(const QString &path, int width, int height, const QString &pattern = QString())
{
    gst_init(nullptr, nullptr);
    const QByteArray pipeline =
        QStringLiteral("videotestsrc num-buffers=10 %4 ! "
                       "video/x-raw,format=BGRx,width=%1,height=%2,framerate=10/1 ! videoconvert ! "
                       "video/x-raw,format=I420,colorimetry=(string)1:4:0:0 ! "
                       "jpegenc ! avimux ! filesink location=\"%3\"")
            .arg(width)
            .arg(height)
            .arg(path, pattern)
            .toUtf8();
    GError *err = nullptr;
    GstElement *p = gst_parse_launch(pipeline.constData(), &err);
    if (!p) {
        g_clear_error(&err);
        return false;
    }
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(p);
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) {
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return ok;
}

QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const toolkit::Failure &failure) {
        return failure.text();
    }
    return QString();
}

// The bar of the film window: the seven buttons without Record and Eject.
PlayerBar *sevenButtons(QWidget *parent, MediaPlayer *player)
{
    return new PlayerBar(parent, player,
                         {Button::Play, Button::Pause, Button::Stop, Button::Next, Button::Prev,
                          Button::Step, Button::Back});
}

// The names of the enabled buttons, in bar order.
QString enabledButtons(const PlayerBar &bar)
{
    QStringList names;
    for (int i = 0; i < PlayerBar::kButtonCount; ++i) {
        const QAbstractButton *b = bar.button(Button(i));
        if (b->isEnabled()) {
            names.append(b->objectName());
        }
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

class TestMedia : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;

private slots:
    void initTestCase()
    {
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        fixture::writeFile(QStringLiteral("Audio/tono.wav"), fixture::wav(1.0));
        fixture::writeFile(QStringLiteral("Audio/vuoto.wav"), QByteArray());
        fixture::writeFile(QStringLiteral("Audio/rumore.wav"), QByteArray(5000, '\x5a'));
        QDir().mkpath(QStringLiteral("Audio/cartella.wav"));
        QDir().mkpath(QStringLiteral("moovie"));
        QVERIFY(writeAvi(m_dir.filePath(QStringLiteral("moovie/prova.avi")), 64, 48));
        // The same film cut inside its header, and cut after its header before any whole frame.
        QFile film(QStringLiteral("moovie/prova.avi"));
        QVERIFY(film.open(QIODevice::ReadOnly));
        const QByteArray bytes = film.readAll();
        const qsizetype frames = bytes.indexOf("movi");
        QVERIFY(frames > 0);
        fixture::writeFile(QStringLiteral("moovie/testa.avi"), bytes.left(frames / 2));
        fixture::writeFile(QStringLiteral("moovie/tronco.avi"), bytes.left(frames + 16));
        // A whole film whose header list claims far more than the file holds.
        QByteArray lying = bytes;
        qToLittleEndian<quint32>(0x7ffffff0, lying.data() + 16);
        fixture::writeFile(QStringLiteral("moovie/bugiardo.avi"), lying);
        // A whole film and a whole motif each cut short past their headers.
        fixture::writeFile(QStringLiteral("moovie/mezzo.avi"), bytes.left(bytes.size() * 3 / 4));
        const QByteArray tone = fixture::wav(1.0);
        fixture::writeFile(QStringLiteral("Audio/mezzo.wav"), tone.left(tone.size() / 2));

        // What is no file at all, a file far larger than it looks, and frames too large.
        QVERIFY(::mkfifo("moovie/tubo.avi", 0600) == 0);
        QVERIFY(::mkfifo("Audio/tubo.wav", 0600) == 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("Audio/zero.wav")));
        QDir().mkpath(QStringLiteral("moovie/cartella.avi"));
        QFile vast(QStringLiteral("Audio/vasto.wav"));
        QVERIFY(vast.open(QIODevice::WriteOnly));
        QByteArray riff("RIFF\0\0\0\0WAVE", 12);
        qToLittleEndian<quint32>(quint32((1 << 30) - 8), riff.data() + 4);
        vast.write(riff);
        QVERIFY(vast.resize(qint64(1) << 30)); // sparse: a RIFF header, then nothing
        vast.close();
        fixture::writeFile(QStringLiteral("moovie/enorme.avi"),
                           fixture::claimingSize(bytes, 8000, 8000));
        fixture::writeFile(QStringLiteral("moovie/poi.avi"),
                           fixture::claimingSize(bytes, 8000, 8000, 3));
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void aClosedPlayerRefusesPlayAndStop()
    {
        MediaPlayer player(nullptr);
        QCOMPARE(failureOf([&] { player.play(); }), QStringLiteral("No MCI device open"));
        QCOMPARE(failureOf([&] { player.stop(); }), QStringLiteral("No MCI device open"));
        QCOMPARE(failureOf([&] { player.close(); }),
                 QString()); // closing a closed player is nothing
    }

    // A motif opened ahead is what the first Open of that file answers with; an Open of
    // another file opens that one, and a file that could not be opened ahead is opened
    // afresh, to tell what stands now. (How much sooner the answer comes is measured in
    // bench/app.)
    void aMediumOpenedAheadIsWhatItsOpenAnswers_data()
    {
        QTest::addColumn<QString>("meanwhile"); // done to the file between the two
        QTest::addColumn<QString>("opened");
        QTest::addColumn<qint64>("lengthMs");
        QTest::newRow("the same file") << ""
                                       << "Audio\\avanti.wav" << qint64(500);
        QTest::newRow("another file") << ""
                                      << "Audio\\tono.wav" << qint64(1000);
        QTest::newRow("missing ahead, there at Open") << "written"
                                                      << "Audio\\avanti.wav" << qint64(500);
    }
    void aMediumOpenedAheadIsWhatItsOpenAnswers()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, opened);
        QFETCH(qint64, lengthMs);
        const QString file = QStringLiteral("Audio/avanti.wav");
        QFile::remove(file);
        if (meanwhile.isEmpty()) {
            fixture::writeFile(file, fixture::wav(0.5));
        }
        MediaPlayer player(nullptr);
        {
            const toolkit::OpenAhead ahead(QStringLiteral("Audio\\avanti.wav"));
            if (meanwhile == QLatin1String("written")) {
                fixture::writeFile(file, fixture::wav(0.5));
            }
            player.setFileName(opened);
            QCOMPARE(failureOf([&] { player.open(); }), QString());
        }
        QVERIFY(qAbs(player.length() - lengthMs) < 50);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0, 5000);
    }

    void openFailsWithTheServiceText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << "Audio\\manca.wav"
                                 << "Resource not found.";
        QTest::newRow("directory") << "Audio\\cartella.wav"
                                   << "is a directory";
        QTest::newRow("empty") << "Audio\\vuoto.wav"
                               << "";
        QTest::newRow("noise") << "Audio\\rumore.wav"
                               << "";
        QTest::newRow("film cut in its header") << "moovie\\testa.avi"
                                                << "Unknown error code";
        QTest::newRow("film whose header outruns it") << "moovie\\bugiardo.avi"
                                                      << "Unknown error code";
        QTest::newRow("film cut before its first frame") << "moovie\\tronco.avi"
                                                         << "Unknown error code";
        QTest::newRow("film cut among its frames") << "moovie\\mezzo.avi"
                                                   << "Unknown error code";
        QTest::newRow("motif cut in its samples") << "Audio\\mezzo.wav"
                                                  << "Unknown error code";
    }
    void openFailsWithTheServiceText()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        MediaPlayer player(nullptr);
        player.setFileName(QStringLiteral("Audio\\tono.wav"));
        player.open();
        player.setFileName(file);
        const QString failure = failureOf([&] { player.open(); });
        QVERIFY2(!failure.isEmpty(), qPrintable(file));
        QVERIFY2(failure.contains(text), qPrintable(failure));
        QVERIFY(!player.isOpen()); // left closed
    }

    // Each answered by a failure within the bound, the player closed and usable after.
    void hostileFilesFailWithinTheBound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("film: a named pipe") << "moovie\\tubo.avi";
        QTest::newRow("motif: a named pipe") << "Audio\\tubo.wav";
        QTest::newRow("motif: a link to a device") << "Audio\\zero.wav";
        QTest::newRow("film: a directory") << "moovie\\cartella.avi";
        QTest::newRow("motif: 1 GB of nothing after its header") << "Audio\\vasto.wav";
        QTest::newRow("film: frames claiming 8000 x 8000") << "moovie\\enorme.avi";
        QTest::newRow("film: cut in its header") << "moovie\\testa.avi";
        QTest::newRow("film: cut after a few frames") << "moovie\\mezzo.avi";
    }
    void hostileFilesFailWithinTheBound()
    {
        QFETCH(QString, file);
        MediaPlayer player(nullptr); // a film by its extension
        player.setFileName(file);
        QElapsedTimer elapsed;
        elapsed.start();
        const QString failure = failureOf([&] { player.open(); });
        const qint64 took = elapsed.elapsed();
        QVERIFY2(!failure.isEmpty(), qPrintable(file));
        // The bound, and a second for a loaded machine.
        QVERIFY2(took < toolkit::MediaPipeline::kOpenBound.count() + 1000,
                 qPrintable(QString::number(took)));
        QVERIFY(!player.isOpen());
        player.setFileName(QStringLiteral("Audio\\tono.wav"));
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0, 5000);
    }

    // A picture beyond the budget further on: the film opens, then stops with the failure's
    // box once; playing it again fails the same way, and it still stops and closes.
    void aPictureTooLargeLaterStopsTheFilm()
    {
        RecordingResponder boxes;
        QWidget panel;
        panel.resize(200, 150);
        MediaPlayer player(nullptr, MediaPlayer::Device::AviVideo);
        player.setDisplay(&panel);
        player.setFileName(QStringLiteral("moovie\\poi.avi"));
        player.open();
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 5000);
        const QString text = boxes.boxes.first().text;
        QVERIFY(!text.isEmpty());
        QVERIFY(!player.isPlaying());
        QCOMPARE(failureOf([&] { player.play(); }), text);
        QCOMPARE(failureOf([&] { player.stop(); }), QString());
        QTest::qWait(200);
        QCOMPARE(boxes.boxes.size(), 1);
        player.close();
        QVERIFY(!player.isOpen());
    }

    // The size a film's picture claims, read before it is decoded.
    void aPicturesClaimedSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size"); // invalid: none found
        const QByteArray soi("\xff\xd8", 2);
        const QByteArray app0("\xff\xe0\x00\x04\x00\x00", 6);
        const QByteArray dht("\xff\xc4\x00\x03\x00", 5);
        const QByteArray sof0("\xff\xc0\x00\x11\x08\x1f\x40\x00\x40", 9); // 64 x 8000
        const QByteArray sof2("\xff\xc2\x00\x11\x08\x00\x30\x1f\x40", 9); // 8000 x 48
        const QByteArray sos("\xff\xda\x00\x08", 4);
        QTest::newRow("baseline") << soi + app0 + sof0 << QSize(64, 8000);
        QTest::newRow("progressive, after a table and fill")
            << soi + "\xff" + dht + sof2 << QSize(8000, 48);
        QTest::newRow("not a JPEG") << app0 + sof0 << QSize();
        QTest::newRow("scan before any frame header") << soi + sos + sof0 << QSize();
        QTest::newRow("cut inside the frame header") << soi + sof0.left(7) << QSize();
        QTest::newRow("a segment running past the end")
            << soi + QByteArray("\xff\xe0\xff\xff", 4) << QSize();
        QTest::newRow("a length below its own two bytes")
            << soi + QByteArray("\xff\xe0\x00\x01", 4) << QSize();
    }
    void aPicturesClaimedSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QCOMPARE(toolkit::jpeg::frameSize(bytes).value_or(QSize()), size);
    }

    void playsToTheEndAndRewindsOnPlay()
    {
        MediaPlayer player(nullptr);
        player.setFileName(QStringLiteral("Audio\\tono.wav"));
        player.open();
        QVERIFY(player.isOpen());
        QCOMPARE(player.position(), 0);
        QVERIFY(qAbs(player.length() - 1000) < 50);
        // The name is read by the next Open only.
        player.setFileName(QStringLiteral("Audio\\manca.wav"));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 200, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000); // it reached its end
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 50 && player.position() < 900, 5000);
        player.stop();
        const qint64 kept = player.position();
        QTest::qWait(300);
        QVERIFY(qAbs(player.position() - kept) < 60); // stopped where it was
        player.close();
        QVERIFY(!player.isOpen());
    }

    void videoIsDrawnAtNaturalSizeFromThePanelsCorner()
    {
        QWidget panel;
        panel.resize(200, 150);
        panel.show();
        MediaPlayer player(nullptr, MediaPlayer::Device::AviVideo);
        player.setDisplay(&panel);
        player.setFileName(QStringLiteral("moovie\\prova.avi"));
        player.open();
        player.play();
        QWidget *surface = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((surface = panel.findChild<QWidget *>()) && surface->isVisible(),
                                 5000);
        QCOMPARE(surface->geometry(), QRect(0, 0, 64, 48));
        player.close();
        QVERIFY(!panel.findChild<QWidget *>());
    }

    void theButtonBarFollowsThePlayer()
    {
        QWidget window;
        window.resize(300, 100);
        MediaPlayer player(nullptr, MediaPlayer::Device::AviVideo);
        PlayerBar *bar = sevenButtons(&window, &player);
        player.setGeometry({16, 10, 197, 33});
        window.show();
        auto click = [&](Button b) { QTest::mouseClick(bar->button(b), Qt::LeftButton); };
        const QString stopped = QStringLiteral("Play Next Prev Step Back");
        const QString playing = QStringLiteral("Pause Stop Next Prev Step Back");
        const QString paused = QStringLiteral("Play Pause Stop Next Prev Step Back");
        const QString atEnd = QStringLiteral("Play Prev Back");

        QCOMPARE(enabledButtons(*bar), QString()); // closed
        player.setFileName(QStringLiteral("moovie\\prova.avi"));
        player.open();
        QCOMPARE(enabledButtons(*bar), stopped);

        click(Button::Play);
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), playing, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0, 5000);
        click(Button::Pause);
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), paused, 5000);
        QVERIFY(!player.isPlaying());
        click(Button::Pause); // resumes
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), playing, 5000);
        // The end of the medium, reached by playing through.
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), atEnd, 5000);
        QCOMPARE(player.mode(), MediaPlayer::Mode::AtEnd);

        click(Button::Back); // one frame before the end, stopped
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), stopped, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0 && player.position() < player.length(),
                                 5000);
        click(Button::Prev);
        QTRY_COMPARE_WITH_TIMEOUT(player.position(), 0, 5000);
        click(Button::Step); // one frame of the film's own ten a second
        QTRY_COMPARE_WITH_TIMEOUT(player.position(), 100, 5000);
        QCOMPARE(enabledButtons(*bar), stopped);
        click(Button::Next);
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), atEnd, 5000);
        click(Button::Play); // from the start again
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), playing, 5000);
        QVERIFY(player.position() < player.length());
        click(Button::Stop);
        QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(*bar), stopped, 5000);
        const qint64 kept = player.position();
        QTest::qWait(200);
        QCOMPARE(player.position(), kept);

        player.close();
        QCOMPARE(enabledButtons(*bar), QString());
    }

    void theButtonsShareTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("allNine");
        QTest::newRow("seven in 197") << 197 << false;
        QTest::newRow("seven in 400") << 400 << false;
        QTest::newRow("nine in 400") << 400 << true;
    }
    void theButtonsShareTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, allNine);
        QWidget window;
        window.resize(450, 100);
        MediaPlayer player(nullptr);
        PlayerBar *bar = allNine ? new PlayerBar(&window, &player,
                                                 {Button::Play, Button::Pause, Button::Stop,
                                                  Button::Next, Button::Prev, Button::Step,
                                                  Button::Back, Button::Record, Button::Eject})
                                 : sevenButtons(&window, &player);
        player.setGeometry({16, 352 - 300, 197, 33});
        player.setWidth(width);
        window.show();
        QCOMPARE(bar->geometry(), QRect(16, 52, width, 33));
        const int count = allNine ? 9 : 7;
        int x = 0;
        for (int i = 0; i < PlayerBar::kButtonCount; ++i) {
            const QAbstractButton *b = bar->button(Button(i));
            QCOMPARE(b->isVisible(), i < count);
            if (i < count) {
                QCOMPARE(b->x(), x); // side by side, no gap
                QCOMPARE(b->y(), 0);
                QCOMPARE(b->height(), 33);
                QVERIFY2(b->width() == width / count || b->width() == width / count + 1,
                         qPrintable(b->objectName()));
                x += b->width();
            }
        }
        QCOMPARE(x, width); // the whole bar
    }

    void videoIsDrawnInItsOwnColours()
    {
        // One colour over the whole frame: the picture drawn is that colour, give or take the
        // compression; a wrong matrix, range or chroma order is far off it.
        QVERIFY(writeAvi(m_dir.filePath(QStringLiteral("moovie/tinta.avi")), 64, 48,
                         QStringLiteral("pattern=solid-color foreground-color=0xffc83c1e")));
        QWidget panel;
        panel.resize(200, 150);
        panel.show();
        MediaPlayer player(nullptr, MediaPlayer::Device::AviVideo);
        player.setDisplay(&panel);
        player.setFileName(QStringLiteral("moovie\\tinta.avi"));
        player.open();
        player.play();
        QWidget *surface = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((surface = panel.findChild<QWidget *>()) && surface->isVisible(),
                                 5000);
        const QImage drawn = surface->grab().toImage();
        for (const QPoint at : {QPoint(5, 5), QPoint(32, 24), QPoint(60, 44)}) {
            const QColor c = drawn.pixelColor(at);
            QVERIFY2(qAbs(c.red() - 0xc8) <= 8 && qAbs(c.green() - 0x3c) <= 8 &&
                         qAbs(c.blue() - 0x1e) <= 8,
                     qPrintable(c.name()));
        }
        player.close();
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
