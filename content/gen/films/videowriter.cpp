// SPDX-License-Identifier: GPL-3.0-or-later
#include "videowriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <mutex>

namespace films {

namespace {

QString popError(GstBus *bus, GstClockTime timeout)
{
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!msg)
        return QStringLiteral("timed out waiting for the encoder");
    QString err;
    if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        GError *e = nullptr;
        gst_message_parse_error(msg, &e, nullptr);
        err = QString::fromUtf8(e ? e->message : "unknown GStreamer error");
        if (e)
            g_error_free(e);
        if (err.isEmpty())
            err = QStringLiteral("GStreamer error");
    }
    gst_message_unref(msg);
    return err;
}

} // namespace

VideoWriter::VideoWriter(const QString &path, QSize size, int fps, int jpegQuality)
    : m_size(size), m_fps(fps)
{
    // Once per process, before any pipeline: two encoder threads start together.
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
    const QString desc =
        QStringLiteral("appsrc name=src format=time block=true max-bytes=4000000 "
                       "caps=video/x-raw,format=BGRx,width=%1,height=%2,framerate=%3/1 "
                       "! videoconvert ! video/x-raw,format=I420 ! jpegenc quality=%4 "
                       "! avimux ! filesink name=sink")
            .arg(size.width())
            .arg(size.height())
            .arg(fps)
            .arg(jpegQuality);
    GError *err = nullptr;
    GstElement *pipe = gst_parse_launch(desc.toUtf8().constData(), &err);
    if (err) {
        m_error = QString::fromUtf8(err->message);
        g_error_free(err);
        if (pipe)
            gst_object_unref(pipe);
        return;
    }
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipe), "sink");
    g_object_set(sink, "location", path.toLocal8Bit().constData(), nullptr);
    gst_object_unref(sink);
    m_src = gst_bin_get_by_name(GST_BIN(pipe), "src");
    if (gst_element_set_state(pipe, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        m_error = QStringLiteral("cannot start the encoding pipeline for %1").arg(path);
        gst_object_unref(m_src);
        m_src = nullptr;
        gst_object_unref(pipe);
        return;
    }
    m_pipeline = pipe;
}

VideoWriter::~VideoWriter()
{
    if (!m_pipeline)
        return;
    if (!m_finished)
        finish();
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_src);
    gst_object_unref(m_pipeline);
}

bool VideoWriter::write(const QImage &frame)
{
    if (!m_pipeline || m_finished)
        return false;
    if (frame.size() != m_size) {
        m_error = QStringLiteral("frame of the wrong size");
        return false;
    }
    const QImage img = frame.format() == QImage::Format_RGB32
                           ? frame
                           : frame.convertToFormat(QImage::Format_RGB32);
    const gsize rowBytes = gsize(m_size.width()) * 4;
    GstBuffer *buf = gst_buffer_new_allocate(nullptr, rowBytes * gsize(m_size.height()), nullptr);
    GstMapInfo map;
    gst_buffer_map(buf, &map, GST_MAP_WRITE);
    for (int y = 0; y < m_size.height(); ++y)
        memcpy(map.data + rowBytes * gsize(y), img.constScanLine(y), rowBytes);
    gst_buffer_unmap(buf, &map);
    GST_BUFFER_PTS(buf) = gst_util_uint64_scale(guint64(m_frame), GST_SECOND, guint64(m_fps));
    GST_BUFFER_DURATION(buf) = gst_util_uint64_scale(1, GST_SECOND, guint64(m_fps));
    ++m_frame;
    if (gst_app_src_push_buffer(GST_APP_SRC(m_src), buf) != GST_FLOW_OK) {
        m_error = QStringLiteral("the encoder refused a frame");
        return false;
    }
    return true;
}

bool VideoWriter::finish()
{
    if (!m_pipeline || m_finished)
        return m_error.isEmpty();
    m_finished = true;
    gst_app_src_end_of_stream(GST_APP_SRC(m_src));
    GstBus *bus = gst_element_get_bus(m_pipeline);
    const QString err = popError(bus, 120 * GST_SECOND);
    gst_object_unref(bus);
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    if (!err.isEmpty())
        m_error = err;
    return m_error.isEmpty();
}

} // namespace films
