// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <gst/video/video.h>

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
    // The pixel format a film's pictures are decoded to: Qt's 32-bit 0xffRRGGBB words, which a
    // QImage of Format_RGB32 wraps without a copy.
    static constexpr GstVideoFormat kPictureFormat =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? GST_VIDEO_FORMAT_BGRx : GST_VIDEO_FORMAT_xRGB;
    // The largest picture a film may decode to: far more than any panel of the program
    // shows, and a bound on the memory a hostile film can take.
    static constexpr QSize kPictureBudget{2048, 2048};

    // Throws Failure: the file is not a regular file, or cut short (riff.h), or the
    // pipeline's first error, or "Unknown error code" when it gives none or no answer in
    // time. Nothing is left behind.
    static std::unique_ptr<MediaPipeline> open(const QString &filePath, Kind kind);
    // The pipeline goes to the disposer (below), which stops it and gives it back.
    ~MediaPipeline() override;

    // Waits until the disposer has given back every pipeline handed to it so far (for tests).
    static void waitForDisposals();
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
    // Where in the medium a picture of this pipeline lies (its stream time), or -1.
    static qint64 pictureTime(GstSample *picture);
    // The pipeline's graph, as a file in GST_DEBUG_DUMP_DOT_DIR when that is set, named after
    // what befell it; nothing otherwise (a failure's trace, see README).
    void dumpGraph(const char *what) const;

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
    gst::Owned<GstElement> m_pipeline; // to the disposer in the destructor
    GstElement *m_sink = nullptr;      // a film's sink, the pipeline's
    std::shared_ptr<Shared> m_shared;
    qint64 m_durationMs = 0;
    qint64 m_frameMs = 100;
    bool m_prerolled = false;
    std::chrono::steady_clock::time_point m_prerollStarted;
};

// The check that stands after a film decoder's own reading of a picture's header: when it
// asks how to allocate for a picture beyond the budget, the film fails with the service's
// text for a stream it cannot decode, and the decoder is given no memory for the picture.
void refuseDecodingBeyondBudget(GstElement *decoder);

// The media service's own text for an error of its kind (the texts of GStreamer's
// GST_RESOURCE_ERROR and GST_STREAM_ERROR domains), "Unknown error code" for none.
QString mediaErrorText(const GError *error);

} // namespace toolkit
