#include "mediaplayer.h"

#include "contentpath.h"
#include "failure.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <thread>

namespace toolkit {

namespace {

const QString kNotOpen = QStringLiteral("No MCI device open");
const QString kUnknown = QStringLiteral("Unknown error code");

void initGStreamer()
{
    // gst_init serialises its callers: one made early on another thread is waited for here.
    gst_init(nullptr, nullptr);
}

struct Probe
{
    QString error;
    qint64 durationMs = 0;
    bool hasVideo = false;
};

Probe probe(const QString &filePath)
{
    initGStreamer();
    Probe out;
    GError *err = nullptr;
    GstDiscoverer *discoverer = gst_discoverer_new(10 * GST_SECOND, &err);
    if (!discoverer) {
        out.error = err && err->message ? QString::fromUtf8(err->message) : kUnknown;
        g_clear_error(&err);
        return out;
    }
    const QByteArray uri = QUrl::fromLocalFile(filePath).toEncoded();
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri.constData(), &err);
    if (err && err->message && *err->message) {
        out.error = QString::fromUtf8(err->message);
    } else if (!info || gst_discoverer_info_get_result(info) != GST_DISCOVERER_OK) {
        out.error = kUnknown;
    } else {
        GList *audio = gst_discoverer_info_get_audio_streams(info);
        GList *video = gst_discoverer_info_get_video_streams(info);
        out.hasVideo = video != nullptr;
        if (!audio && !video) {
            out.error = kUnknown;
        }
        out.durationMs = qint64(gst_discoverer_info_get_duration(info) / GST_MSECOND);
        gst_discoverer_stream_info_list_free(audio);
        gst_discoverer_stream_info_list_free(video);
    }
    g_clear_error(&err);
    if (info) {
        g_object_unref(info);
    }
    g_object_unref(discoverer);
    return out;
}

} // namespace

// Draws the current frame at its natural size from the panel's top-left corner. A frame is
// only kept when it arrives and becomes a picture when it is painted: the media service
// waits while a frame is delivered and abandons the film ("Internal data stream error")
// when that takes too long, as the first conversion can while the graphics stack starts.
class VideoSurface : public QWidget
{
public:
    explicit VideoSurface(QWidget *panel) : QWidget(panel) { hide(); }

    void showFrame(const QVideoFrame &frame)
    {
        if (!frame.isValid()) {
            return;
        }
        m_frame = frame;
        if (size() != frame.size()) {
            setGeometry(QRect(QPoint(0, 0), frame.size()));
        }
        if (!isVisible()) {
            show();
            raise();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_frame.isValid()) {
            m_image = m_frame.toImage();
            m_frame = QVideoFrame(); // its buffer goes back to the service
        }
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    QVideoFrame m_frame; // arrived, not yet painted
    QImage m_image;
};

void warmUpMedia()
{
    std::thread([] { gst_init(nullptr, nullptr); }).detach();
}

MediaPlayer::MediaPlayer(QObject *parent, Device device) : QObject(parent), m_device(device) {}

MediaPlayer::~MediaPlayer()
{
    close();
}

void MediaPlayer::setDisplay(QWidget *panel)
{
    if (m_display == panel) {
        return;
    }
    delete m_surface;
    m_display = panel;
    if (m_player && m_video) {
        attachVideo();
    }
}

bool MediaPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 MediaPlayer::position() const
{
    return m_player ? m_player->position() : 0;
}

qint64 MediaPlayer::length() const
{
    return m_duration;
}

void MediaPlayer::open()
{
    close();
    const QString path = resolveContentPath(m_fileName);
    const Probe found = probe(path);
    if (!found.error.isEmpty()) {
        throw Failure(found.error);
    }
    m_openPath = path;
    m_video = m_device == Device::AviVideo || found.hasVideo;
    m_duration = found.durationMs;
    m_atEnd = false;
    emit stateChanged();
}

void MediaPlayer::ensurePlayer()
{
    // The service's player is built when the medium is first played: opening only answers
    // whether the file can be played, which keeps start-up quick.
    if (m_player) {
        return;
    }
    m_player = std::make_unique<QMediaPlayer>();
    m_audio = std::make_unique<QAudioOutput>();
    m_player->setAudioOutput(m_audio.get());
    if (m_video) {
        attachVideo();
    }
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    m_atEnd = true;
                }
                emit stateChanged();
            });
    connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this, &MediaPlayer::stateChanged);
    m_player->setSource(QUrl::fromLocalFile(m_openPath));
}

void MediaPlayer::attachVideo()
{
    if (!m_sink) {
        m_sink = std::make_unique<QVideoSink>();
        connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &f) {
            if (m_surface) {
                m_surface->showFrame(f);
            }
        });
        m_player->setVideoOutput(m_sink.get());
    }
    if (m_display && !m_surface) {
        m_surface = new VideoSurface(m_display);
    }
}

void MediaPlayer::requireOpen() const
{
    if (m_openPath.isEmpty()) {
        throw Failure(kNotOpen);
    }
}

void MediaPlayer::play()
{
    requireOpen();
    ensurePlayer();
    if (m_atEnd || m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        m_atEnd = false;
        m_player->setPosition(0);
    }
    if (m_player->playbackState() != QMediaPlayer::PlayingState) {
        m_player->play();
    }
}

void MediaPlayer::stop()
{
    requireOpen();
    if (m_player) {
        m_player->pause();
    }
}

void MediaPlayer::pause()
{
    requireOpen();
    ensurePlayer();
    if (m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_player->pause();
    } else {
        play();
    }
}

void MediaPlayer::close()
{
    if (m_openPath.isEmpty()) {
        return;
    }
    m_openPath.clear();
    if (m_player) {
        m_player->stop();
    }
    m_player.reset();
    m_sink.reset();
    m_audio.reset();
    delete m_surface;
    m_atEnd = false;
    emit stateChanged();
}

void MediaPlayer::next()
{
    requireOpen();
    ensurePlayer();
    m_player->setPosition(m_duration);
}

void MediaPlayer::previous()
{
    requireOpen();
    ensurePlayer();
    m_atEnd = false;
    m_player->setPosition(0);
}

void MediaPlayer::step(int frames)
{
    requireOpen();
    ensurePlayer();
    // Films are made at 20 frames a second or near it; a step is one frame's time.
    constexpr qint64 kFrameMs = 50;
    m_player->pause();
    m_player->setPosition(qBound<qint64>(0, m_player->position() + frames * kFrameMs, m_duration));
}

} // namespace toolkit
