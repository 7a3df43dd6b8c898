#include "recorder.h"

#include "failure.h"
#include "mediaplayer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gst/gst.h>

#include <cmath>

using toolkit::MediaPlayer;

namespace {

// A small Motion-JPEG AVI made by the media service itself.
bool writeAvi(const QString &path, int width, int height)
{
    gst_init(nullptr, nullptr);
    const QByteArray pipeline =
        QStringLiteral(
            "videotestsrc num-buffers=10 ! video/x-raw,width=%1,height=%2,framerate=10/1 ! "
            "jpegenc ! avimux ! filesink location=\"%3\"")
            .arg(width)
            .arg(height)
            .arg(path)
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
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
