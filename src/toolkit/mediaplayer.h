// A media player over the media service: a file name read by the next Open, and Open,
// Play, Stop and Close with the failures the program relies on. Video is drawn into a
// display panel at its natural size from the panel's top-left corner, over its caption.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;
class QWidget;

namespace toolkit {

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

    explicit MediaPlayer(QObject *parent, Device device = Device::FromExtension);
    ~MediaPlayer() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &contentPath) { m_fileName = contentPath; }
    void setDisplay(QWidget *panel);

    bool isOpen() const { return !m_openPath.isEmpty(); }
    bool isPlaying() const;
    qint64 position() const;
    qint64 length() const;

    // Closes first if open; opens the file at its start. Throws the media service's own text
    // ("Unknown error code" when it gives none) and leaves the player closed on failure.
    void open();
    // Throws "No MCI device open" when not open; rewinds a medium that has reached its end;
    // starts or goes on playing and returns at once.
    void play();
    // Throws "No MCI device open" when not open; stops where it is.
    void stop();
    void pause();
    // Nothing when not open; otherwise stops and releases the medium.
    void close();

    // The button bar's steps.
    void next();
    void previous();
    void step(int frames);

signals:
    void stateChanged();

private:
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
    bool m_atEnd = false;
    qint64 m_duration = 0;
};

// Starts the media service's own start-up on a thread of its own, so that the first Open
// finds it ready; call once, early.
void warmUpMedia();

} // namespace toolkit
