// A media player over the media service: a file name read by the next Open, and Open,
// Play, Stop and Close with the failures the program relies on. Video is drawn into a
// display panel at its natural size from the panel's top-left corner, over its caption.
// A player lies at a place in its window; a button bar (playerbar.h), when it has one,
// fills that rectangle. Every change of its mode is signalled by `stateChanged`.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;
class QWidget;

namespace toolkit {

class PlayerBar;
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
    PlayerBar *buttonBar() const;

    bool isOpen() const { return !m_openPath.isEmpty(); }
    Mode mode() const;
    bool isPlaying() const;
    qint64 position() const;
    qint64 length() const;

    // Closes first if open; opens the file at its start. Throws the media service's own text
    // ("Unknown error code" when it gives none) and leaves the player closed on failure. A
    // medium with video that yields no picture (cut short before its first frame) fails.
    void open();
    // Throws "No MCI device open" when not open; rewinds a medium that has reached its end;
    // starts or goes on playing and returns at once.
    void play();
    // Throws "No MCI device open" when not open; stops where it is.
    void stop();
    // Pauses a playing medium; resumes a paused one, or plays one that is not playing.
    void pause();
    // Nothing when not open; otherwise stops and releases the medium.
    void close();

    // The button bar's moves: to the end, to the start, by frames (halting the medium).
    void next();
    void previous();
    void step(int frames);

signals:
    void stateChanged();

private:
    friend class PlayerBar; // a bar made for the player registers itself

    // Throws "No MCI device open" when not open.
    void requireOpen() const;
    void ensurePlayer();
    void attachVideo();

    QString m_fileName;
    QString m_openPath; // empty while closed
    Device m_device;
    bool m_video = false;
    QPointer<QWidget> m_display;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QVideoSink> m_sink;
    QPointer<VideoSurface> m_surface;
    QPointer<PlayerBar> m_bar;
    QRect m_geometry;
    bool m_atEnd = false;
    bool m_paused = false;
    qint64 m_duration = 0;
};

// Starts the media service's own start-up on a thread of its own, so that the first Open
// finds it ready; call once, early.
void warmUpMedia();

} // namespace toolkit
