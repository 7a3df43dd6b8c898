#include "recorder.h"

#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/playerbar.h"

#include "jpegsize.h"
#include "mediapipeline.h"
#include "videosurface.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <QtMath>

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

// `film` with the size its JPEG frames claim set to `width` x `height`, from the frame
// numbered `from` on.
QByteArray claimingSize(QByteArray film, int width, int height, int from = 0)
{
    int frame = 0;
    for (qsizetype at = film.indexOf("\xff\xc0"); at >= 0 && at + 9 <= film.size();
         at = film.indexOf("\xff\xc0", at + 2)) {
        if (frame++ >= from) {
            qToBigEndian<quint16>(quint16(height), film.data() + at + 5);
            qToBigEndian<quint16>(quint16(width), film.data() + at + 7);
        }
    }
    return film;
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

// A decoded picture `width` x 1 as the pipeline hands it to the surface, its columns black and
// white in turn.
toolkit::gst::Owned<GstSample> stripes(int width)
{
    gst_init(nullptr, nullptr);
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(width) * 4, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int x = 0; x < width; ++x) {
        const quint32 pixel = x % 2 ? 0xffffffff : 0xff000000;
        memcpy(map.data + x * 4, &pixel, 4);
    }
    gst_buffer_unmap(buffer, &map);
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                        gst_video_format_to_string(toolkit::VideoSurface::kFormat),
                                        "width", G_TYPE_INT, width, "height", G_TYPE_INT, 1,
                                        "framerate", GST_TYPE_FRACTION, 0, 1, nullptr);
    GstSample *sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    return toolkit::gst::Owned<GstSample>(sample);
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
        fixture::writeFile(QStringLiteral("moovie/enorme.avi"), claimingSize(bytes, 8000, 8000));
        fixture::writeFile(QStringLiteral("moovie/poi.avi"), claimingSize(bytes, 8000, 8000, 3));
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

    // At a device pixel ratio other than 1 a film pixel covers a pixel and a part of the
    // screen's: drawn smoothly, the stripes blend at their edges into greys; repeated, every
    // screen pixel stays black or white, some stripes one pixel wide and some two.
    void videoIsScaledSmoothlyToTheScreen_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("blended");
        QTest::newRow("1") << 1.0 << false;
        QTest::newRow("1.5") << 1.5 << true;
        QTest::newRow("2") << 2.0 << true;
    }
    void videoIsScaledSmoothlyToTheScreen()
    {
        QFETCH(double, ratio);
        QFETCH(bool, blended);
        QWidget panel;
        toolkit::VideoSurface surface(&panel);
        surface.setPicture(stripes(16));
        QCOMPARE(surface.size(), QSize(16, 1));
        QImage screen(QSize(qRound(16 * ratio), qCeil(ratio)), QImage::Format_RGB32);
        screen.setDevicePixelRatio(ratio);
        screen.fill(Qt::red);
        surface.render(&screen);
        int greys = 0;
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, 0);
            QVERIFY2(c.red() == c.green() && c.green() == c.blue(), qPrintable(c.name()));
            greys += c.red() > 20 && c.red() < 235;
        }
        QCOMPARE(greys > 0, blended);
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
