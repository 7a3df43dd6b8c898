// SPDX-License-Identifier: GPL-3.0-or-later
#include "videosurface.h"

#include <QPainter>

namespace toolkit {

VideoSurface::VideoSurface(QWidget *panel) : QWidget(panel)
{
    // The picture covers the surface: what lies beneath it is not drawn for every frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

VideoSurface::~VideoSurface()
{
    release();
}

void VideoSurface::release()
{
    m_image = QImage();
    if (m_mapped) {
        gst_video_frame_unmap(&m_frame);
        m_mapped = false;
    }
    m_sample.reset();
}

void VideoSurface::setPicture(gst::Owned<GstSample> sample)
{
    if (!sample) {
        return;
    }
    GstVideoInfo info;
    GstCaps *caps = gst_sample_get_caps(sample.get());
    GstBuffer *buffer = gst_sample_get_buffer(sample.get());
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != kFormat) {
        return;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return;
    }
    release();
    m_sample = std::move(sample);
    m_frame = frame;
    m_mapped = true;
    m_image = QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, 0)),
                     GST_VIDEO_FRAME_WIDTH(&m_frame), GST_VIDEO_FRAME_HEIGHT(&m_frame),
                     GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, 0), QImage::Format_RGB32);
    if (size() != m_image.size()) {
        setGeometry(QRect(QPoint(0, 0), m_image.size()));
    }
    update();
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // On a screen scaled by other than 1 the film's pixels are not the screen's: they are
    // blended, not repeated in uneven rows and columns.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(0, 0, m_image);
}

} // namespace toolkit
