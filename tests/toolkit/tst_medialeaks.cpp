// SPDX-License-Identifier: GPL-3.0-or-later
// Every GStreamer object a player makes is given back. GStreamer's leaks tracer watches the
// real films and motifs opened, played and closed several times over, and the damaged ones
// that fail to open or fail while they play: whatever was made after the first round and is
// still alive once every player is closed is a leak, named by its type.
#include "recorder.h"

#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"

#include "mediapipeline.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gst/gst.h>

#include <functional>

using toolkit::MediaPlayer;

namespace {

constexpr int kRounds = 3;

void runEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The leaks tracer's record since the last call: how many objects of each type and address
// were made, less those given back. What is above zero was made and is still alive.
class Tally
{
public:
    explicit Tally(GstTracer *tracer) : m_tracer(tracer) {}

    void add()
    {
        GstStructure *checkpoint = nullptr;
        g_signal_emit_by_name(m_tracer, "activity-get-checkpoint", &checkpoint);
        if (!checkpoint) {
            return;
        }
        count(checkpoint, "objects-created-list", +1);
        count(checkpoint, "objects-removed-list", -1);
        gst_structure_free(checkpoint);
    }

    // The types of what is still alive, with their counts.
    QString alive() const
    {
        QMap<QString, int> types;
        for (auto it = m_live.cbegin(); it != m_live.cend(); ++it) {
            if (it.value() > 0) {
                types[it.key().section(QLatin1Char(' '), 0, 0)] += it.value();
            }
        }
        QStringList out;
        for (auto it = types.cbegin(); it != types.cend(); ++it) {
            out.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
        }
        return out.join(QStringLiteral(", "));
    }

private:
    void count(const GstStructure *checkpoint, const char *field, int by)
    {
        const GValue *list = gst_structure_get_value(checkpoint, field);
        const guint n = list ? gst_value_list_get_size(list) : 0;
        for (guint i = 0; i < n; ++i) {
            const GstStructure *entry = gst_value_get_structure(gst_value_list_get_value(list, i));
            const QString key = QStringLiteral("%1 %2").arg(
                QString::fromUtf8(gst_structure_get_string(entry, "type-name")),
                QString::fromUtf8(gst_structure_get_string(entry, "address")));
            m_live[key] += by;
        }
    }

    GstTracer *m_tracer;
    QMap<QString, int> m_live;
};

GstTracer *leaksTracer()
{
    GList *tracers = gst_tracing_get_active_tracers();
    GstTracer *found = nullptr;
    for (GList *t = tracers; t; t = t->next) {
        if (!found && g_str_equal(G_OBJECT_TYPE_NAME(t->data), "GstLeaksTracer")) {
            found = GST_TRACER(gst_object_ref(t->data));
        }
    }
    g_list_free_full(tracers, gst_object_unref);
    return found;
}

} // namespace

class TestMediaLeaks : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;
    QStringList m_films;
    QStringList m_motifs;
    GstTracer *m_tracer = nullptr;

    // Opens, plays a little and closes each medium; the damaged ones fail on the way.
    void playEverything()
    {
        RecordingResponder boxes; // a film that fails while it plays shows its box here
        QWidget panel;
        panel.resize(500, 360);
        panel.show();
        for (const QString &file : std::as_const(m_films) + m_motifs) {
            MediaPlayer player(nullptr);
            player.setDisplay(&panel);
            player.setFileName(file);
            try {
                player.open();
                player.play();
                runEvents(150);
                player.stop();
            } catch (const toolkit::Failure &) {
            }
            player.close();
        }
    }

private slots:
    void initTestCase()
    {
        qputenv("GST_TRACERS", "leaks");
        gst_init(nullptr, nullptr);
        m_tracer = leaksTracer();
        QVERIFY2(m_tracer, "GStreamer's leaks tracer is not there");

        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const QDir run(QStringLiteral(QUELVARO_RUNDIR));
        for (const char *folder : {"moovie", "Audio"}) {
            QDir().mkpath(QString::fromLatin1(folder));
            const QDir from(run.filePath(QString::fromLatin1(folder)));
            for (const QString &name : from.entryList(QDir::Files, QDir::Name)) {
                QVERIFY(QFile::link(from.filePath(name),
                                    QString::fromLatin1(folder) + QLatin1Char('/') + name));
                (name.endsWith(QLatin1String(".avi")) ? m_films : m_motifs)
                    .append(QString::fromLatin1(folder) + QLatin1Char('\\') + name);
            }
        }
        QCOMPARE(m_films.size(), 7);
        QCOMPARE(m_motifs.size(), 3);

        // Damaged media: noise that no parser takes, a film cut among its frames, and one
        // whose fourth picture claims far beyond the budget (it fails while it plays).
        QFile good(QStringLiteral("moovie/tele.avi"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray film = good.readAll();
        fixture::writeFile(QStringLiteral("moovie/rumore.avi"), QByteArray(5000, '\x5a'));
        fixture::writeFile(QStringLiteral("Audio/rumore.wav"), QByteArray(5000, '\x5a'));
        fixture::writeFile(QStringLiteral("moovie/mezzo.avi"), film.left(film.size() / 2));
        QByteArray later = film;
        int frame = 0;
        for (qsizetype at = later.indexOf("\xff\xc0"); at >= 0 && at + 9 <= later.size();
             at = later.indexOf("\xff\xc0", at + 2)) {
            if (frame++ >= 3) {
                qToBigEndian<quint16>(8000, later.data() + at + 5);
                qToBigEndian<quint16>(8000, later.data() + at + 7);
            }
        }
        fixture::writeFile(QStringLiteral("moovie/poi.avi"), later);
        m_films << QStringLiteral("moovie\\rumore.avi") << QStringLiteral("moovie\\mezzo.avi")
                << QStringLiteral("moovie\\poi.avi");
        m_motifs << QStringLiteral("Audio\\rumore.wav");
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(m_oldCwd);
        if (m_tracer) {
            gst_object_unref(m_tracer);
        }
    }

    void nothingMadeStaysAlive()
    {
        // The first round loads what the service keeps for the whole run (its plugins and
        // their types); from then on, every round gives back all it makes.
        playEverything();
        g_signal_emit_by_name(m_tracer, "activity-start-tracking");
        for (int round = 0; round < kRounds; ++round) {
            playEverything();
        }
        // Each closed player's pipeline is given back on the disposer's thread.
        Tally tally(m_tracer);
        QElapsedTimer waited;
        waited.start();
        do {
            toolkit::MediaPipeline::waitForDisposals();
            runEvents(100);
            tally.add();
        } while (!tally.alive().isEmpty() && waited.elapsed() < 5000);
        g_signal_emit_by_name(m_tracer, "activity-stop-tracking");
        QVERIFY2(
            tally.alive().isEmpty(),
            qPrintable(
                QStringLiteral("still alive after %1 rounds: %2").arg(kRounds).arg(tally.alive())));
    }
};

QTEST_MAIN(TestMediaLeaks)
#include "tst_medialeaks.moc"
