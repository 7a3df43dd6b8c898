// SPDX-License-Identifier: GPL-3.0-or-later
// Where a film's pictures are drawn: a child of the display panel at the panel's top-left
// corner, at the picture's natural size, over the panel's caption. It paints the latest
// picture straight from the decoded frame, which it holds until the next one comes.
#pragma once

#include "gstowned.h"
#include "mediapipeline.h"

#include <QImage>
#include <QWidget>

#include <gst/video/video.h>

namespace toolkit {

class VideoSurface : public QWidget
{
    Q_OBJECT
public:
    explicit VideoSurface(QWidget *panel);
    ~VideoSurface() override;

    // The pixel format the surface paints without a copy: the one films are decoded to.
    static constexpr GstVideoFormat kFormat = MediaPipeline::kPictureFormat;

    // Takes the picture (of kFormat) for the next paint; a sample that is not one is
    // ignored.
    void setPicture(gst::Owned<GstSample> sample);
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void release();

    gst::Owned<GstSample> m_sample;
    GstVideoFrame m_frame{};
    bool m_mapped = false;
    QImage m_image; // over m_frame's memory
};

} // namespace toolkit
