#include "mediaplayer.h"

#include "contentpath.h"
#include "failure.h"
#include "playerbar.h"

#include <QAudioOutput>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QWidget>
#include <QtEndian>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

namespace toolkit {

namespace {

const QString kNotOpen = QStringLiteral("No MCI device open");
const QString kUnknown = QStringLiteral("Unknown error code");

void initGStreamer()
{
    // gst_init serialises its callers: one made early on another thread is waited for here.
    gst_init(nullptr, nullptr);
}

// Whether `filePath` is a RIFF file, a motif (WAV) or a film (AVI), cut short: its RIFF
// length, or for a film its header list, claims more than the file holds. The media service
// plays such a file as far as it goes and reports nothing, which would pass part of a file
// off as the whole; and its AVI reader, handed a film cut inside its header list, now and
// then neither fails nor answers. These are refused before it is asked; it gives no text of
// its own for them.
bool riffCut(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false; // the service reports it
    }
    const QByteArray head = file.read(20);
    const QByteArray kind = head.mid(8, 4);
    if (!head.startsWith("RIFF") || (kind != "AVI " && kind != "WAVE")) {
        return false;
    }
    const qint64 size = file.size();
    const quint32 riffLength = qFromLittleEndian<quint32>(head.constData() + 4);
    // A length of 0 or all ones is left by writers that stream and never go back to it.
    if (riffLength != 0 && riffLength != 0xffffffffu && 8 + qint64(riffLength) > size + 1) {
        return true;
    }
    if (kind == "WAVE") {
        return false;
    }
    if (head.size() < 20 || head.mid(12, 4) != "LIST") {
        return true;
    }
    const quint32 listSize = qFromLittleEndian<quint32>(head.constData() + 16);
    return 20 + qint64(listSize) > size;
}

struct Probe
{
    QString error;
    qint64 durationMs = 0;
    bool hasVideo = false;
};

// A whole PCM WAV file (the motifs) is answered from its own chunks, without waiting for the
// media service to start and probe it: a complete RIFF/WAVE file whose format is integer or
// float PCM, with its data chunk all there, is one the service's WAV reader plays. Anything
// else, cut short or odd, is the service's to judge, with its own texts.
std::optional<Probe> plainWave(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    const qint64 size = file.size();
    quint32 byteRate = 0;
    bool pcm = false;
    for (qint64 at = 12; at + 8 <= size;) {
        if (!file.seek(at)) {
            return std::nullopt;
        }
        const QByteArray head = file.read(8);
        if (head.size() < 8) {
            return std::nullopt;
        }
        const qint64 length = qFromLittleEndian<quint32>(head.constData() + 4);
        const qint64 body = at + 8;
        if (body + length > size) {
            return std::nullopt;
        }
        if (head.startsWith("fmt ")) {
            const QByteArray fmt = file.read(std::min<qint64>(length, 16));
            if (fmt.size() < 16) {
                return std::nullopt;
            }
            const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            const quint16 channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            const quint32 rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            const quint16 align = qFromLittleEndian<quint16>(fmt.constData() + 12);
            const quint16 bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            pcm = (tag == 1 || tag == 3) && channels >= 1 && channels <= 8 && rate >= 1000 &&
                  rate <= 384000 && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
                  align == channels * (bits / 8) && byteRate == rate * align;
        } else if (head.startsWith("data")) {
            if (!pcm || length == 0) {
                return std::nullopt;
            }
            return Probe{QString(), length * 1000 / byteRate, false};
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

Probe probe(const QString &filePath)
{
    if (std::optional<Probe> wave = plainWave(filePath)) {
        return *wave;
    }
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

// A film cut short before its first whole frame is found playable by the discoverer, yet
// never plays. Decoding up to the first picture tells: returns the service's text when no
// picture comes ("Unknown error code" when it gives none), a null string when one does.
QString firstPictureError(const QString &filePath)
{
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        return kUnknown;
    }
    const QByteArray uri = QUrl::fromLocalFile(filePath).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "video-sink",
                 gst_element_factory_make("fakesink", nullptr), "audio-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    QString error;
    GstBus *bus = gst_element_get_bus(playbin);
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        error = kUnknown;
    }
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    if (msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        GError *err = nullptr;
        gst_message_parse_error(msg, &err, nullptr);
        error = err && err->message && *err->message ? QString::fromUtf8(err->message) : kUnknown;
        g_clear_error(&err);
    } else if (msg) {
        GstSample *sample = nullptr;
        g_object_get(playbin, "sample", &sample, nullptr);
        if (sample) {
            gst_sample_unref(sample);
        } else {
            error = kUnknown;
        }
    } else {
        error = kUnknown; // no answer in time
    }
    if (msg) {
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return error;
}

// The frame's Y'CbCr to R'G'B' in 16.16 fixed point, for its colour space and range.
struct YuvMatrix
{
    int y, yOffset, rv, gu, gv, bu;
};

YuvMatrix yuvMatrix(const QVideoFrameFormat &format)
{
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const bool bt709 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    const double ys = full ? 1.0 : 255.0 / 219;
    const double cs = full ? 1.0 : 255.0 / 224;
    const auto fixed = [](double v) { return int(std::lround(v * 65536)); };
    return {fixed(ys),
            full ? 0 : 16,
            fixed(2 * (1 - kr) * cs),
            fixed(-2 * (1 - kb) * kb / kg * cs),
            fixed(-2 * (1 - kr) * kr / kg * cs),
            fixed(2 * (1 - kb) * cs)};
}

// A mapped planar 4:2:0 frame as a picture, each chroma sample used for its 2 x 2 pixels.
// The chroma of a pair of rows is spread to one value a pixel first, so that the loop over
// the pixels is one the compiler can vectorise.
QImage fromPlanar420(const QVideoFrame &f, int uPlane, int vPlane)
{
    const YuvMatrix m = yuvMatrix(f.surfaceFormat());
    const int width = f.width();
    const int height = f.height();
    const uchar *yBits = f.bits(0);
    const uchar *uBits = f.bits(uPlane);
    const uchar *vBits = f.bits(vPlane);
    const int yStride = f.bytesPerLine(0);
    const int uStride = f.bytesPerLine(uPlane);
    const int vStride = f.bytesPerLine(vPlane);
    std::vector<int> us(static_cast<std::size_t>(width));
    std::vector<int> vs(static_cast<std::size_t>(width));
    QImage out(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        if (row % 2 == 0) {
            const uchar *uLine = uBits + (row / 2) * uStride;
            const uchar *vLine = vBits + (row / 2) * vStride;
            for (int x = 0; x < width; ++x) {
                us[std::size_t(x)] = uLine[x / 2] - 128;
                vs[std::size_t(x)] = vLine[x / 2] - 128;
            }
        }
        const uchar *yLine = yBits + row * yStride;
        const int *u = us.data();
        const int *v = vs.data();
        auto *dst = reinterpret_cast<quint32 *>(out.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const int y = (yLine[x] - m.yOffset) * m.y + (1 << 15);
            const int r = std::clamp((y + m.rv * v[x]) >> 16, 0, 255);
            const int g = std::clamp((y + m.gu * u[x] + m.gv * v[x]) >> 16, 0, 255);
            const int b = std::clamp((y + m.bu * u[x]) >> 16, 0, 255);
            dst[x] = 0xff000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
        }
    }
    return out;
}

// A frame as a picture, converted here for the formats the films arrive in. The media
// service's own conversion draws each frame through the graphics stack, building its
// pipeline anew every time: with a software renderer that cost several times what
// decoding the film does.
QImage pictureOf(QVideoFrame frame)
{
    if (!frame.map(QVideoFrame::ReadOnly)) {
        return frame.toImage();
    }
    QImage out;
    const QImage::Format direct =
        QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    if (direct != QImage::Format_Invalid) {
        out = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), direct)
                  .copy();
    } else if (frame.pixelFormat() == QVideoFrameFormat::Format_YUV420P) {
        out = fromPlanar420(frame, 1, 2);
    } else if (frame.pixelFormat() == QVideoFrameFormat::Format_YV12) {
        out = fromPlanar420(frame, 2, 1);
    }
    frame.unmap();
    return out.isNull() ? frame.toImage() : out;
}

} // namespace

// Draws the current frame at its natural size from the panel's top-left corner. A frame is
// only kept when it arrives and becomes a picture when it is painted: the media service
// waits while a frame is delivered and abandons the film ("Internal data stream error")
// when that takes too long, as the first conversion can while the graphics stack starts.
class VideoSurface : public QWidget
{
public:
    explicit VideoSurface(QWidget *panel) : QWidget(panel)
    {
        // The picture covers the surface: what lies beneath it is not drawn for every frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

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
            m_image = pictureOf(m_frame);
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

void MediaPlayer::setGeometry(const QRect &rect)
{
    m_geometry = rect;
    if (m_bar) {
        m_bar->setGeometry(rect);
    }
}

void MediaPlayer::setWidth(int width)
{
    setGeometry(QRect(m_geometry.topLeft(), QSize(width, m_geometry.height())));
}

PlayerBar *MediaPlayer::buttonBar() const
{
    return m_bar;
}

MediaPlayer::Mode MediaPlayer::mode() const
{
    if (!isOpen()) {
        return Mode::Closed;
    }
    if (m_atEnd) {
        return Mode::AtEnd;
    }
    if (isPlaying()) {
        return Mode::Playing;
    }
    return m_paused ? Mode::Paused : Mode::Stopped;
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
    if (riffCut(path)) {
        throw Failure(kUnknown);
    }
    const Probe found = probe(path);
    if (!found.error.isEmpty()) {
        throw Failure(found.error);
    }
    if (found.hasVideo) {
        if (const QString error = firstPictureError(path); !error.isNull()) {
            throw Failure(error);
        }
    }
    m_openPath = path;
    m_video = m_device == Device::AviVideo || found.hasVideo;
    m_duration = found.durationMs;
    m_atEnd = false;
    m_paused = false;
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
    m_paused = false;
    if (m_player->playbackState() != QMediaPlayer::PlayingState) {
        m_player->play();
    }
    emit stateChanged();
}

void MediaPlayer::stop()
{
    requireOpen();
    if (m_player) {
        m_player->pause();
    }
    m_paused = false;
    emit stateChanged();
}

void MediaPlayer::pause()
{
    requireOpen();
    ensurePlayer();
    if (m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_player->pause();
        m_paused = true;
        emit stateChanged();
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
    m_paused = false;
    emit stateChanged();
}

void MediaPlayer::next()
{
    requireOpen();
    ensurePlayer();
    // At the end the medium rests, as after playing through: the next Play starts it again.
    m_player->pause();
    m_player->setPosition(m_duration);
    m_atEnd = true;
    m_paused = false;
    emit stateChanged();
}

void MediaPlayer::previous()
{
    requireOpen();
    ensurePlayer();
    m_atEnd = false;
    m_player->setPosition(0);
    emit stateChanged();
}

void MediaPlayer::step(int frames)
{
    requireOpen();
    ensurePlayer();
    // Films are made at 20 frames a second or near it; a step is one frame's time.
    constexpr qint64 kFrameMs = 50;
    const qint64 from = m_atEnd ? m_duration : m_player->position();
    m_player->pause();
    m_player->setPosition(qBound<qint64>(0, from + frames * kFrameMs, m_duration));
    m_atEnd = false;
    m_paused = false;
    emit stateChanged();
}

} // namespace toolkit
