// SPDX-License-Identifier: GPL-3.0-or-later
// A media player: a file name read by the next Open, and Open, Play, Stop and Close with the
// failures the program relies on, over a pipeline of its own for each open medium
// (mediapipeline.h). Video is drawn into a display panel at its natural size from the
// panel's top-left corner, over its caption (videosurface.h). A player lies at a place in
// its window, which a button bar (playerbar.h) fills when it has one. Every change of its
// mode is signalled by `stateChanged`, of its place by `geometryChanged`.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;

namespace toolkit {

class MediaPipeline;
class VideoSurface;

class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    enum class Device
    {
        FromExtension,
        AviVideo
    };
    enum class Mode
    {
        Closed,
        Stopped, // open and not playing
        Playing,
        Paused, // halted by pause(), which resumes it
        AtEnd   // the medium has been played or moved to its end
    };

    explicit MediaPlayer(QObject *parent, Device device = Device::FromExtension);
    ~MediaPlayer() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &contentPath) { m_fileName = contentPath; }
    void setDisplay(QWidget *panel);

    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect &rect);
    void setWidth(int width);

    bool isOpen() const { return m_pipeline != nullptr; }
    Mode mode() const;
    bool isPlaying() const { return isOpen() && m_playing; }
    qint64 position() const;
    qint64 length() const;

    // Closes first if open; opens the file at its start, answering within the pipeline's
    // bound. Throws the media service's own text ("Unknown error code" when it gives none)
    // and leaves the player closed on failure. A medium that yields nothing to play (a film
    // cut short before its first picture) fails.
    void open();
    // Throws "No MCI device open" when not open; rewinds a medium that has reached its end;
    // starts or goes on playing and returns at once. A medium stopped by an error while it
    // played throws that error again.
    void play();
    // Throws "No MCI device open" when not open; stops where it is.
    void stop();
    // Pauses a playing medium; resumes a paused one, or plays one that is not playing.
    void pause();
    // Nothing when not open; otherwise stops and releases the medium.
    void close();

    // The button bar's moves: to the end, to the start, by frames of the medium's own
    // duration (halting it).
    void next();
    void previous();
    void step(int frames);

signals:
    void stateChanged();
    void geometryChanged(const QRect &rect);

private:
    // Throws "No MCI device open" when not open.
    void requireOpen() const;
    // The device is video, by its type or the file's extension.
    bool isFilm() const;
    void showVideo();
    void onEnded();
    void onFailed(const QString &text);
    void onPicture();

    QString m_fileName;
    Device m_device;
    QPointer<QWidget> m_display;
    std::unique_ptr<MediaPipeline> m_pipeline; // null while closed
    QPointer<VideoSurface> m_surface;
    QRect m_geometry;
    bool m_playing = false;
    bool m_atEnd = false;
    bool m_paused = false;
    bool m_played = false; // since it was opened: its pictures are shown from then on
    QString m_broken;      // the error that stopped it while it played
    qint64 m_shownAt = -1; // where in the medium the picture on screen lies, in ms
};

// Opens the medium of `contentPath` ahead, on a thread of its own, while the program builds
// its windows: loading the media service, building the pipeline and starting its preroll. The
// first Open of a player for that file takes it over and waits only for its answer; what is
// not taken while this object lives is given up with it.
class OpenAhead
{
public:
    explicit OpenAhead(const QString &contentPath);
    ~OpenAhead();
    OpenAhead(const OpenAhead &) = delete;
    OpenAhead &operator=(const OpenAhead &) = delete;
};

} // namespace toolkit
