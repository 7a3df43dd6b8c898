// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes frames drawn with QPainter into an AVI file with Motion-JPEG video through a
// GStreamer pipeline (appsrc, videoconvert, jpegenc, avimux, filesink).
#pragma once

#include <QImage>
#include <QString>

struct _GstElement;

namespace films {

class VideoWriter
{
public:
    VideoWriter(const QString &path, QSize size, int fps, int jpegQuality = 82);
    ~VideoWriter();
    VideoWriter(const VideoWriter &) = delete;
    VideoWriter &operator=(const VideoWriter &) = delete;

    bool isOpen() const { return m_pipeline != nullptr; }
    QString errorString() const { return m_error; }
    // The image must have the writer's size; it is converted to RGB32 if needed.
    bool write(const QImage &frame);
    // Sends end-of-stream and waits until the file is complete.
    bool finish();

private:
    _GstElement *m_pipeline = nullptr;
    _GstElement *m_src = nullptr;
    QSize m_size;
    int m_fps;
    qint64 m_frame = 0;
    QString m_error;
    bool m_finished = false;
};

} // namespace films
