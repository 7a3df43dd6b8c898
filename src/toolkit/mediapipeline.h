// One GStreamer pipeline playing one file, built element by element:
//
//   a motif  filesrc ! wavparse ! audioconvert ! audioresample ! autoaudiosink
//   a film   filesrc ! avidemux ! jpegdec ! videoconvert
//            ! 32-bit RGB within the picture budget ! appsink
//
// `open` builds it and prerolls it, and answers within kOpenBound whatever the file: it
// succeeds once the medium has shown that it plays (its first samples at the sink; for a
// film, its first picture decoded), and throws the service's own text otherwise. Afterwards
// no call waits for the pipeline: its end of stream, a later error and each new picture
// reach the user-interface thread as signals, and the position is asked for only when the
// program asks.
#pragma once

#include "gstowned.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

namespace toolkit {

class MediaPipeline : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Sound,
        Film
    };

    // How long `open` waits for a medium to show that it plays.
    static const std::chrono::milliseconds kOpenBound;
    // The largest picture a film may decode to: far more than any panel of the program
    // shows, and a bound on the memory a hostile film can take.
    static constexpr QSize kPictureBudget{2048, 2048};

    // Throws Failure: the file is not a regular file, or cut short (riff.h), or the
    // pipeline's first error, or "Unknown error code" when it gives none or no answer in
    // time. Nothing is left behind.
    static std::unique_ptr<MediaPipeline> open(const QString &filePath, Kind kind);
    ~MediaPipeline() override;

    // Starts what `open` does for the file on a thread of its own, up to the preroll: the
    // next `open` of the same file and kind takes the pipeline over and waits only for its
    // answer. One file at a time; what is not taken is given up by `dropAhead`. Both are for
    // the user-interface thread.
    static void openAhead(const QString &filePath, Kind kind);
    static void dropAhead();

    void play();
    void pause();
    // A flushing, accurate seek to `ms`; a paused pipeline shows the picture found there.
    void seek(qint64 ms);
    qint64 position() const;
    qint64 duration() const { return m_durationMs; }
    // A film's frame duration, from its frame rate; for a sound, a tenth of a second.
    qint64 frameDuration() const { return m_frameMs; }
    // The latest picture arrived since the last call, or null: older ones are dropped.
    gst::Owned<GstSample> takePicture();

signals:
    void ended();
    void failed(const QString &text);
    void pictureArrived();

public:
    // What the pipeline's own threads share with it (mediapipeline.cpp).
    struct Shared;

private:
    explicit MediaPipeline(Kind kind);
    void build(const QString &filePath);
    void startPreroll();
    void preroll();

    Kind m_kind;
    GstElement *m_pipeline = nullptr; // owned; given back in the destructor
    GstElement *m_sink = nullptr;     // a film's sink, the pipeline's
    std::shared_ptr<Shared> m_shared;
    qint64 m_durationMs = 0;
    qint64 m_frameMs = 100;
    bool m_prerolled = false;
    std::chrono::steady_clock::time_point m_prerollStarted;
};

// The media service's own text for an error of its kind (the texts of GStreamer's
// GST_RESOURCE_ERROR and GST_STREAM_ERROR domains), "Unknown error code" for none.
QString mediaErrorText(const GError *error);

} // namespace toolkit
