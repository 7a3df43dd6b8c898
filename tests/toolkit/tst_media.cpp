// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.h"

#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/playerbar.h"

#include "jpegsize.h"
#include "mediapipeline.h"
#include "videosurface.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <QtMath>

#include <gst/gst.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>

using toolkit::MediaPlayer;
using toolkit::PlayerBar;
using Button = PlayerBar::Button;

namespace {

constexpr int kGreyStep = 22; // between the greys of the film whose frames tell their index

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

// `film` (a Motion-JPEG AVI) with each frame's bytes passed through `change` (given the
// frame's index), its chunks, lists and index laid out again for the frames' new lengths.
QByteArray withFrames(const QByteArray &film,
                      const std::function<QByteArray(int, QByteArray)> &change)
{
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(film.constData() + at);
    };
    const auto chunk = [](const QByteArray &id, const QByteArray &data) {
        QByteArray out = id;
        out.resize(8);
        qToLittleEndian<quint32>(quint32(data.size()), out.data() + 4);
        return out + data + (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    };
    QByteArray body;
    QByteArray index;
    for (qsizetype at = 12; at + 8 <= film.size();) {
        const QByteArray id = film.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const QByteArray data = film.mid(at + 8, size);
        if (id == "LIST" && data.startsWith("movi")) {
            QByteArray movi("movi");
            int frame = 0;
            for (qsizetype in = 4; in + 8 <= data.size();) {
                const QByteArray inner = data.mid(in, 4);
                const qsizetype length = qFromLittleEndian<quint32>(data.constData() + in + 4);
                QByteArray bytes = data.mid(in + 8, length);
                if (inner == "00dc" || inner == "00db") {
                    bytes = change(frame++, bytes);
                }
                QByteArray entry = inner + QByteArray(12, '\0');
                qToLittleEndian<quint32>(0x10, entry.data() + 4);
                qToLittleEndian<quint32>(quint32(movi.size()), entry.data() + 8);
                qToLittleEndian<quint32>(quint32(bytes.size()), entry.data() + 12);
                index += entry;
                movi += chunk(inner, bytes);
                in += 8 + length + (length % 2);
            }
            body += chunk("LIST", movi);
        } else if (id == "idx1") {
            body += chunk("idx1", index);
        } else {
            body += chunk(id, data);
        }
        at += 8 + size + (size % 2);
    }
    QByteArray riff("RIFF\0\0\0\0AVI ", 12);
    qToLittleEndian<quint32>(quint32(body.size() + 4), riff.data() + 4);
    return riff + body;
}

// A JPEG picture claiming `width` x `height` in its frame header, with `stray` bytes (none
// of them a marker's 0xff) put before the marker `before` (0xc0, its frame header; 0xdb, its
// first quantisation table).
QByteArray strayBytes(QByteArray picture, int stray, uchar before, int width, int height)
{
    const qsizetype sof = picture.indexOf("\xff\xc0");
    qToBigEndian<quint16>(quint16(height), picture.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), picture.data() + sof + 7);
    const qsizetype at = picture.indexOf(QByteArray("\xff") + char(before));
    return picture.insert(at, QByteArray("\x01\x02\x03\x04\x05\x06\x07", stray));
}

// The first picture of a Motion-JPEG AVI.
QByteArray firstPicture(const QByteArray &film)
{
    QByteArray out;
    withFrames(film, [&](int frame, QByteArray bytes) {
        if (frame == 0) {
            out = bytes;
        }
        return bytes;
    });
    return out;
}

// The largest resident memory of this process since the last call, in MB (the kernel's
// high-water mark, reset by each call).
qint64 peakMegabytesSinceLast()
{
    qint64 peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                peak = line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
            }
        }
    }
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) {
        reset.write("5");
    }
    return peak;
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

// What the media's logging category says, kept while it is installed.
QStringList traced;
void keepTrace(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "quelvaro.media") {
        traced.append(message);
    }
}

class TestMedia : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;
    QString m_graphs = m_dir.filePath(QStringLiteral("graphs"));

public:
    // Where the service writes a failed pipeline's graph; read as it starts.
    TestMedia()
    {
        QDir().mkpath(m_graphs);
        qputenv("GST_DEBUG_DUMP_DOT_DIR", QFile::encodeName(m_graphs));
    }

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
        fixture::writeFile(QStringLiteral("moovie/enorme.avi"), fixture::claimingSize(bytes, 8000, 8000));
        fixture::writeFile(QStringLiteral("moovie/poi.avi"), fixture::claimingSize(bytes, 8000, 8000, 3));
        // Ten frames, each of its own grey: frame i is kGreyStep * (i + 1) all over.
        fixture::writeFile(QStringLiteral("moovie/grigi.avi"),
                           withFrames(bytes, [](int frame, const QByteArray &) {
                               QImage grey(64, 48, QImage::Format_RGB32);
                               grey.fill(QColor::fromRgb(kGreyStep * (frame + 1),
                                                         kGreyStep * (frame + 1),
                                                         kGreyStep * (frame + 1)));
                               QByteArray jpeg;
                               QBuffer out(&jpeg);
                               out.open(QIODevice::WriteOnly);
                               grey.save(&out, "JPEG", 95);
                               return jpeg;
                           }));
        // Stray bytes before a header, which a walk of the markers could not pass, from the
        // first picture or from the fourth.
        const auto stray = [&](const char *name, int from, int count, uchar before, int side) {
            fixture::writeFile(
                QString::fromLatin1(name), withFrames(bytes, [=](int frame, QByteArray picture) {
                    return frame < from ? picture : strayBytes(picture, count, before, side, side);
                }));
        };
        stray("moovie/stray3.avi", 0, 3, 0xc0, 30000);
        stray("moovie/stray1.avi", 0, 1, 0xc0, 16000);
        stray("moovie/stray7.avi", 0, 7, 0xdb, 8000);
        stray("moovie/poi3.avi", 3, 3, 0xc0, 30000);
        stray("moovie/poi5.avi", 3, 5, 0xdb, 16000);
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

    // The size a film's picture claims, as the decoder reads it, before it is decoded.
    void aPicturesClaimedSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size"); // invalid: none can be read, and it is refused
        QFile film(QStringLiteral("moovie/prova.avi"));
        QVERIFY(film.open(QIODevice::ReadOnly));
        const QByteArray picture = firstPicture(film.readAll());
        QVERIFY(picture.startsWith("\xff\xd8"));
        const qsizetype scan = picture.indexOf("\xff\xda");
        QVERIFY(scan > 0);
        QTest::newRow("as made") << picture << QSize(64, 48);
        QTest::newRow("claiming 8000 x 8000")
            << strayBytes(picture, 0, 0xc0, 8000, 8000) << QSize(8000, 8000);
        for (const int stray : {1, 3, 7}) {
            QTest::addRow("%d stray bytes before its frame header", stray)
                << strayBytes(picture, stray, 0xc0, 30000, 30000) << QSize(30000, 30000);
        }
        QTest::newRow("3 stray bytes before its first table")
            << strayBytes(picture, 3, 0xdb, 16000, 16000) << QSize(16000, 16000);
        QTest::newRow("cut before its scan") << picture.left(scan) << QSize();
        QTest::newRow("not a JPEG") << QByteArray(600, '\x5a') << QSize();
        QTest::newRow("nothing") << QByteArray() << QSize();
        QByteArray runsOn = picture;
        runsOn[picture.indexOf("\xff\xc0") + 3] = '\xff'; // a frame header longer than all
        QTest::newRow("a frame header running past the end") << runsOn << QSize();
    }
    void aPicturesClaimedSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        toolkit::jpeg::HeaderReader reader;
        QCOMPARE(reader.frameSize(bytes).value_or(QSize()), size);
        QCOMPARE(reader.frameSize(bytes).value_or(QSize()), size); // the reader is reused
    }

    // Films whose pictures slip stray bytes before their headers claim a vast size: each is
    // refused within the memory a picture of the budget takes, and ends in a box, whether the
    // first picture claims it (Open fails) or a later one (the film stops while it plays).
    void strayBytesSlipNothingPast_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::newRow("3 before the frame header, first picture, 30000 x 30000")
            << "moovie\\stray3.avi" << false;
        QTest::newRow("1 before the frame header, first picture, 16000 x 16000")
            << "moovie\\stray1.avi" << false;
        QTest::newRow("7 before the first table, first picture, 8000 x 8000")
            << "moovie\\stray7.avi" << false;
        QTest::newRow("3 before the frame header, fourth picture on, 30000 x 30000")
            << "moovie\\poi3.avi" << true;
        QTest::newRow("5 before the first table, fourth picture on, 16000 x 16000")
            << "moovie\\poi5.avi" << true;
    }
    void strayBytesSlipNothingPast()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        gchar *text = gst_error_get_message(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE);
        const QString undecodable = QString::fromUtf8(text);
        g_free(text);
        RecordingResponder boxes;
        QWidget panel;
        panel.resize(200, 150);
        MediaPlayer player(nullptr, MediaPlayer::Device::AviVideo);
        player.setDisplay(&panel);
        player.setFileName(file);
        peakMegabytesSinceLast();
        const QString failure = failureOf([&] { player.open(); });
        if (opens) {
            QCOMPARE(failure, QString());
            player.play();
            QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 5000);
            QCOMPARE(boxes.boxes.first().text, undecodable);
            QVERIFY(!player.isPlaying());
        } else {
            QCOMPARE(failure, undecodable);
            QVERIFY(!player.isOpen());
        }
        player.close();
        const qint64 peak = peakMegabytesSinceLast();
        qInfo("peak resident memory %lld MB", peak);
        QVERIFY2(peak < 150, qPrintable(QStringLiteral("peak %1 MB").arg(peak)));
    }

    // The check that stands after the decoder's own reading of a header, tried alone on a
    // decoder that no earlier check guards, in front of what refuses a picture beyond the
    // budget downstream (a refusal that alone would not keep the decoder from allocating):
    // the picture fails there, and the decoder takes none of its memory.
    void theDecoderIsRefusedMemoryBeyondTheBudget()
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("moovie/stray3.avi"));
        const QByteArray description =
            QStringLiteral(
                "filesrc location=\"%1\" ! avidemux ! jpegdec name=decoder ! videoconvert "
                "! video/x-raw,width=[1,2048],height=[1,2048] ! fakesink")
                .arg(path)
                .toUtf8();
        GError *error = nullptr;
        const toolkit::gst::Owned<GstElement> pipeline(
            gst_parse_launch(description.constData(), &error));
        QVERIFY2(pipeline, error ? error->message : "");
        const toolkit::gst::Owned<GstElement> decoder(
            gst_bin_get_by_name(GST_BIN(pipeline.get()), "decoder"));
        toolkit::refuseDecodingBeyondBudget(decoder.get());
        peakMegabytesSinceLast();
        gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
        const toolkit::gst::Owned<GstBus> bus(gst_element_get_bus(pipeline.get()));
        const toolkit::gst::Owned<GstMessage> message(
            gst_bus_timed_pop_filtered(bus.get(), 10 * GST_SECOND,
                                       GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE)));
        QVERIFY(message);
        QCOMPARE(GST_MESSAGE_TYPE(message.get()), GST_MESSAGE_ERROR);
        QCOMPARE(GST_MESSAGE_SRC(message.get()), GST_OBJECT(decoder.get()));
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        const qint64 peak = peakMegabytesSinceLast();
        qInfo("peak resident memory %lld MB", peak);
        QVERIFY2(peak < 150, qPrintable(QStringLiteral("peak %1 MB").arg(peak)));
    }

    // Silent by default; with the category turned on by Qt's logging rules, each error is
    // logged with its debug string and the element that posted it, and the failed pipeline's
    // graph lies where GST_DEBUG_DUMP_DOT_DIR says.
    void aFailureIsTracedWhenAskedFor()
    {
        QDir graphs(m_graphs);
        for (const QString &f : graphs.entryList(QDir::Files)) {
            QVERIFY(graphs.remove(f));
        }
        traced.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepTrace);
        MediaPlayer player(nullptr);
        player.setFileName(QStringLiteral("Audio\\rumore.wav"));
        const QString quiet = failureOf([&] { player.open(); });
        const QStringList byDefault = traced;
        QLoggingCategory::setFilterRules(QStringLiteral("quelvaro.media.warning=true"));
        const QString loud = failureOf([&] { player.open(); });
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);

        QVERIFY(!quiet.isEmpty());
        QCOMPARE(loud, quiet);
        QCOMPARE(byDefault, QStringList());
        // The warnings of the way (no sound server here, say) are traced too, and so is what
        // a pipeline of an earlier test still says as it is stopped.
        const auto told = [&](const QString &line) {
            return line.startsWith(QStringLiteral("error from /GstPipeline:")) &&
                   line.contains(quiet) && line.contains(QStringLiteral(".c("));
        };
        QVERIFY2(std::any_of(traced.cbegin(), traced.cend(), told),
                 qPrintable(traced.join(QLatin1Char('\n'))));
        QVERIFY2(graphs.entryList({QStringLiteral("*quelvaro-media-open-failed.dot")}).size() == 2,
                 qPrintable(graphs.entryList().join(QLatin1Char(' '))));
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

    // Step and Back move one frame from the frame on screen, after Pause, after Stop, and
    // after each other.
    void stepAndBackMoveOneFrameFromTheOneShown()
    {
        QWidget panel;
        panel.resize(200, 150);
        panel.show();
        MediaPlayer player(nullptr, MediaPlayer::Device::AviVideo);
        player.setDisplay(&panel);
        player.setFileName(QStringLiteral("moovie\\grigi.avi"));
        player.open();
        QWidget *surface = nullptr;
        // The index of the frame drawn, by its grey.
        const auto shown = [&] {
            const QColor c = surface->grab().toImage().pixelColor(32, 24);
            return int(std::lround(c.green() / double(kGreyStep))) - 1;
        };
        // Each halt (Pause, or Stop) in turn, a few frames into the film.
        for (const bool paused : {true, false}) {
            player.previous();
            if (surface) { // back at the first frame before playing again
                QTRY_COMPARE_WITH_TIMEOUT(shown(), 0, 3000);
            }
            player.play();
            QTRY_VERIFY_WITH_TIMEOUT((surface = panel.findChild<QWidget *>()) &&
                                         surface->isVisible() && shown() >= 3,
                                     5000);
            if (paused) {
                player.pause();
            } else {
                player.stop();
            }
            QTest::qWait(300); // the halt settles on the picture it shows
            const int halted = shown();
            QVERIFY2(halted >= 3 && halted <= 8, qPrintable(QString::number(halted)));
            player.step(1);
            QTRY_COMPARE_WITH_TIMEOUT(shown(), halted + 1, 3000);
            player.step(-1);
            QTRY_COMPARE_WITH_TIMEOUT(shown(), halted, 3000);
            player.step(-1);
            QTRY_COMPARE_WITH_TIMEOUT(shown(), halted - 1, 3000);
            QTest::qWait(200);
            QCOMPARE(shown(), halted - 1); // and rests there
        }
        player.close();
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
