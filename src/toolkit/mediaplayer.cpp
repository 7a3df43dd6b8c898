// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediaplayer.h"

#include "contentpath.h"
#include "failure.h"
#include "mediapipeline.h"
#include "videosurface.h"

#include <QWidget>

namespace toolkit {

namespace {

const QString kNotOpen = QStringLiteral("No MCI device open");

} // namespace

MediaPlayer::MediaPlayer(QObject *parent, Device device) : QObject(parent), m_device(device) {}

MediaPlayer::~MediaPlayer()
{
    delete m_surface;
}

void MediaPlayer::setDisplay(QWidget *panel)
{
    if (m_display == panel) {
        return;
    }
    delete m_surface;
    m_display = panel;
    showVideo();
}

void MediaPlayer::setGeometry(const QRect &rect)
{
    m_geometry = rect;
    emit geometryChanged(rect);
}

void MediaPlayer::setWidth(int width)
{
    setGeometry(QRect(m_geometry.topLeft(), QSize(width, m_geometry.height())));
}

MediaPlayer::Mode MediaPlayer::mode() const
{
    if (!isOpen()) {
        return Mode::Closed;
    }
    if (m_atEnd) {
        return Mode::AtEnd;
    }
    if (m_playing) {
        return Mode::Playing;
    }
    return m_paused ? Mode::Paused : Mode::Stopped;
}

qint64 MediaPlayer::position() const
{
    if (!m_pipeline) {
        return 0;
    }
    return m_atEnd ? length() : qMin(m_pipeline->position(), length());
}

qint64 MediaPlayer::length() const
{
    return m_pipeline ? m_pipeline->duration() : 0;
}

void MediaPlayer::open()
{
    close();
    m_pipeline =
        MediaPipeline::open(resolveContentPath(m_fileName),
                            isFilm() ? MediaPipeline::Kind::Film : MediaPipeline::Kind::Sound);
    connect(m_pipeline.get(), &MediaPipeline::ended, this, &MediaPlayer::onEnded);
    connect(m_pipeline.get(), &MediaPipeline::failed, this, &MediaPlayer::onFailed);
    connect(m_pipeline.get(), &MediaPipeline::pictureArrived, this, &MediaPlayer::onPicture);
    showVideo();
    emit stateChanged();
}

namespace {
bool namesFilm(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive);
}
} // namespace

bool MediaPlayer::isFilm() const
{
    return m_device == Device::AviVideo || namesFilm(m_fileName);
}

OpenAhead::OpenAhead(const QString &contentPath)
{
    MediaPipeline::openAhead(resolveContentPath(contentPath), namesFilm(contentPath)
                                                                  ? MediaPipeline::Kind::Film
                                                                  : MediaPipeline::Kind::Sound);
}

OpenAhead::~OpenAhead()
{
    MediaPipeline::dropAhead();
}

void MediaPlayer::requireOpen() const
{
    if (!m_pipeline) {
        throw Failure(kNotOpen);
    }
}

void MediaPlayer::play()
{
    requireOpen();
    if (!m_broken.isNull()) {
        throw Failure(m_broken, this);
    }
    if (m_atEnd) {
        m_atEnd = false;
        m_pipeline->seek(0);
    }
    m_paused = false;
    m_played = true;
    if (!m_playing) {
        m_playing = true;
        m_pipeline->play();
    }
    onPicture();
    emit stateChanged();
}

void MediaPlayer::stop()
{
    requireOpen();
    m_pipeline->pause();
    m_playing = false;
    m_paused = false;
    emit stateChanged();
}

void MediaPlayer::pause()
{
    requireOpen();
    if (m_playing) {
        m_pipeline->pause();
        m_playing = false;
        m_paused = true;
        emit stateChanged();
    } else {
        play();
    }
}

void MediaPlayer::close()
{
    if (!m_pipeline) {
        return;
    }
    m_pipeline.reset();
    delete m_surface;
    m_shownAt = -1;
    m_playing = false;
    m_atEnd = false;
    m_paused = false;
    m_played = false;
    m_broken.clear();
    emit stateChanged();
}

void MediaPlayer::next()
{
    requireOpen();
    // At the end the medium rests, as after playing through: the next Play starts it again.
    m_pipeline->pause();
    m_pipeline->seek(length() - m_pipeline->frameDuration());
    m_playing = false;
    m_paused = false;
    m_atEnd = true;
    emit stateChanged();
}

void MediaPlayer::previous()
{
    requireOpen();
    m_atEnd = false;
    m_pipeline->seek(0);
    emit stateChanged();
}

void MediaPlayer::step(int frames)
{
    requireOpen();
    // From the picture on screen: the position the service reports runs on from it while the
    // film plays and the sink waits, and lags it as the film halts.
    const qint64 from = m_shownAt >= 0 ? m_shownAt : position();
    m_pipeline->pause();
    m_pipeline->seek(qBound<qint64>(0, from + frames * m_pipeline->frameDuration(), length()));
    m_playing = false;
    m_paused = false;
    m_atEnd = false;
    m_played = true; // a picture stepped to is shown
    showVideo();
    emit stateChanged();
}

void MediaPlayer::showVideo()
{
    if (m_pipeline && m_display && !m_surface && isFilm()) {
        m_surface = new VideoSurface(m_display);
    }
    onPicture();
}

void MediaPlayer::onEnded()
{
    // The pipeline rests at the end of its stream, as a stopped one.
    m_pipeline->pause();
    m_playing = false;
    m_atEnd = true;
    emit stateChanged();
}

void MediaPlayer::onFailed(const QString &text)
{
    // An error after the medium opened (a picture beyond the budget further on): it stops,
    // and says so by the failure rule; playing it again fails the same way.
    if (!m_broken.isNull()) {
        return;
    }
    m_broken = text;
    m_pipeline->pause();
    m_playing = false;
    m_paused = false;
    emit stateChanged();
    postFailure(Failure(text, this));
}

void MediaPlayer::onPicture()
{
    if (!m_pipeline) {
        return;
    }
    gst::Owned<GstSample> picture = m_pipeline->takePicture();
    if (!m_surface || !picture) {
        return;
    }
    const qint64 at = MediaPipeline::pictureTime(picture.get());
    m_surface->setPicture(std::move(picture));
    m_shownAt = at;
    if (m_played && m_surface->hasPicture() && !m_surface->isVisible()) {
        m_surface->show();
        m_surface->raise();
    }
}

} // namespace toolkit
