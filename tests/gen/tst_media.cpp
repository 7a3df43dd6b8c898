// SPDX-License-Identifier: GPL-3.0-or-later
// The generated films and motifs, read back from the run directory: their containers are
// parsed here byte by byte, and one film is handed to GStreamer's discoverer.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QUrl>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <cmath>
#include <optional>

namespace {

QString runDir()
{
    return QStringLiteral(QUELVARO_RUNDIR);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

struct Chunk
{
    QByteArray id;
    QByteArray listType; // for LIST and RIFF
    qsizetype data = 0;  // offset of the payload (after a list's type)
    qsizetype size = 0;  // payload size
};

// The chunks directly inside [begin, end).
std::vector<Chunk> chunks(const QByteArray &f, qsizetype begin, qsizetype end)
{
    std::vector<Chunk> out;
    qsizetype at = begin;
    while (at + 8 <= end) {
        Chunk c;
        c.id = f.mid(at, 4);
        const qsizetype size = u32(f, at + 4);
        c.data = at + 8;
        c.size = size;
        if (c.id == "LIST" || c.id == "RIFF") {
            c.listType = f.mid(at + 8, 4);
            c.data += 4;
            c.size -= 4;
        }
        if (c.data + c.size > end)
            break;
        out.push_back(c);
        at += 8 + size + (size & 1);
    }
    return out;
}

std::optional<Chunk> find(const std::vector<Chunk> &cs, const char *id,
                          const char *listType = nullptr)
{
    for (const Chunk &c : cs)
        if (c.id == id && (!listType || c.listType == listType))
            return c;
    return std::nullopt;
}

} // namespace

class TestMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void film_data();
    void film();
    void filmPlays();
    void motif_data();
    void motif();
};

void TestMedia::initTestCase()
{
    gst_init(nullptr, nullptr);
}

void TestMedia::film_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<int>("maxSeconds"); // the Kepler film tells two stories
    QTest::newRow("sisArTol") << "sisArTol.avi" << 431 << 353 << 40;
    QTest::newRow("siscop") << "siscop.avi" << 431 << 353 << 40;
    QTest::newRow("brahe") << "brahe.avi" << 431 << 353 << 40;
    QTest::newRow("siskepl") << "siskepl.avi" << 431 << 353 << 90;
    QTest::newRow("tele") << "tele.avi" << 241 << 185 << 40;
    QTest::newRow("2Legge") << "2Legge.avi" << 497 << 160 << 40;
    QTest::newRow("3Legge") << "3Legge.avi" << 305 << 185 << 40;
}

void TestMedia::film()
{
    QFETCH(QString, file);
    QFETCH(int, maxWidth);
    QFETCH(int, maxHeight);
    QFETCH(int, maxSeconds);
    QFile f(QDir(runDir()).filePath(QStringLiteral("moovie/") + file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray b = f.readAll();
    const auto top = chunks(b, 0, b.size());
    const auto riff = find(top, "RIFF", "AVI ");
    QVERIFY(riff);
    const auto inRiff = chunks(b, riff->data, riff->data + riff->size);
    const auto hdrl = find(inRiff, "LIST", "hdrl");
    QVERIFY(hdrl);
    const auto inHdrl = chunks(b, hdrl->data, hdrl->data + hdrl->size);
    const auto avih = find(inHdrl, "avih");
    QVERIFY(avih && avih->size >= 40);
    const quint32 usPerFrame = u32(b, avih->data);
    const quint32 totalFrames = u32(b, avih->data + 16);
    const quint32 width = u32(b, avih->data + 32);
    const quint32 height = u32(b, avih->data + 36);

    const auto strl = find(inHdrl, "LIST", "strl");
    QVERIFY(strl);
    const auto inStrl = chunks(b, strl->data, strl->data + strl->size);
    const auto strh = find(inStrl, "strh");
    const auto strf = find(inStrl, "strf");
    QVERIFY(strh && strf);
    QCOMPARE(b.mid(strh->data, 4), QByteArray("vids"));
    const quint32 scale = u32(b, strh->data + 20);
    const quint32 rate = u32(b, strh->data + 24);
    const quint32 length = u32(b, strh->data + 32);
    QCOMPARE(qint32(u32(b, strf->data + 4)), qint32(width));
    QCOMPARE(qint32(u32(b, strf->data + 8)), qint32(height));
    QCOMPARE(b.mid(strf->data + 16, 4), QByteArray("MJPG"));

    QVERIFY2(width <= quint32(maxWidth) && height <= quint32(maxHeight),
             qPrintable(QString("%1x%2").arg(width).arg(height)));
    QVERIFY(width >= quint32(maxWidth) * 9 / 10 && height >= quint32(maxHeight) * 9 / 10);
    QVERIFY(scale > 0);
    const double fps = double(rate) / scale;
    QVERIFY2(fps >= 15 && fps <= 25, qPrintable(QString::number(fps)));
    QVERIFY(std::abs(1e6 / usPerFrame - fps) < 0.01);
    QCOMPARE(length, totalFrames);
    const double seconds = totalFrames / fps;
    QVERIFY2(seconds >= 10 && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    // The frames themselves: one JPEG chunk per frame ("00dc" or "00db", both mean video
    // of stream 0), the first of the frame's size.
    const auto movi = find(inRiff, "LIST", "movi");
    QVERIFY(movi);
    const auto frames = chunks(b, movi->data, movi->data + movi->size);
    int video = 0;
    std::optional<Chunk> firstFrame;
    for (const Chunk &c : frames) {
        if (c.id == "00dc" || c.id == "00db") {
            ++video;
            if (!firstFrame)
                firstFrame = c;
        }
    }
    QCOMPARE(quint32(video), totalFrames);
    QVERIFY(firstFrame);
    const QImage first = QImage::fromData(b.mid(firstFrame->data, firstFrame->size), "JPEG");
    QCOMPARE(first.size(), QSize(int(width), int(height)));
}

void TestMedia::filmPlays()
{
    const QString path = QDir(runDir()).absoluteFilePath(QStringLiteral("moovie/siscop.avi"));
    GError *err = nullptr;
    GstDiscoverer *disc = gst_discoverer_new(10 * GST_SECOND, &err);
    QVERIFY(disc);
    GstDiscovererInfo *info =
        gst_discoverer_discover_uri(disc, QUrl::fromLocalFile(path).toEncoded().constData(), &err);
    QVERIFY2(info, err ? err->message : "no information");
    QCOMPARE(gst_discoverer_info_get_result(info), GST_DISCOVERER_OK);
    GList *videos = gst_discoverer_info_get_video_streams(info);
    QVERIFY(videos);
    auto *v = static_cast<GstDiscovererVideoInfo *>(videos->data);
    const guint w = gst_discoverer_video_info_get_width(v);
    const guint h = gst_discoverer_video_info_get_height(v);
    const GstClockTime duration = gst_discoverer_info_get_duration(info);
    gst_discoverer_stream_info_list_free(videos);
    gst_discoverer_info_unref(info);
    g_object_unref(disc);
    QVERIFY(w > 0 && w <= 431 && h > 0 && h <= 353);
    QVERIFY(duration >= 10 * GST_SECOND && duration <= 40 * GST_SECOND);
}

void TestMedia::motif_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("valfior") << "valfior.wav";
    QTest::newRow("a026") << "a026.wav";
    QTest::newRow("a038") << "a038.wav";
}

void TestMedia::motif()
{
    QFETCH(QString, file);
    QFile f(QDir(runDir()).filePath(QStringLiteral("Audio/") + file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray b = f.readAll();
    const auto top = chunks(b, 0, b.size());
    const auto riff = find(top, "RIFF", "WAVE");
    QVERIFY(riff);
    const auto inside = chunks(b, riff->data, riff->data + riff->size);
    const auto fmt = find(inside, "fmt ");
    const auto data = find(inside, "data");
    QVERIFY(fmt && data && fmt->size >= 16);
    QCOMPARE(u16(b, fmt->data), quint16(1)); // PCM
    const int channels = u16(b, fmt->data + 2);
    QVERIFY(channels == 1 || channels == 2);
    QCOMPARE(u32(b, fmt->data + 4), quint32(44100));
    QCOMPARE(u16(b, fmt->data + 14), quint16(16));
    QCOMPARE(u16(b, fmt->data + 12), quint16(2 * channels));
    const qsizetype samples = data->size / 2;
    const double seconds = double(samples) / channels / 44100;
    QVERIFY2(seconds >= 40 && seconds <= 90, qPrintable(QString::number(seconds)));

    const auto *s = reinterpret_cast<const qint16 *>(b.constData() + data->data);
    int peak = 0;
    qsizetype clipped = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        peak = std::max(peak, std::abs(int(s[i])));
        clipped += std::abs(int(s[i])) >= 32767 ? 1 : 0;
    }
    QVERIFY2(peak > 6000, qPrintable(QString::number(peak))); // audible
    QCOMPARE(clipped, qsizetype(0));
    // The last 50 ms fade to near silence, so the loop starts again cleanly.
    int tail = 0;
    for (qsizetype i = samples - qsizetype(0.05 * 44100) * channels; i < samples; ++i)
        tail = std::max(tail, std::abs(int(s[i])));
    QVERIFY2(tail < 330, qPrintable(QString::number(tail)));
    // And the music does not start in the middle of a sound.
    int head = 0;
    for (qsizetype i = 0; i < qsizetype(0.002 * 44100) * channels; ++i)
        head = std::max(head, std::abs(int(s[i])));
    QVERIFY2(head < 330, qPrintable(QString::number(head)));
}

QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
