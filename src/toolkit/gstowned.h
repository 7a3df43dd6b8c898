// SPDX-License-Identifier: GPL-3.0-or-later
// Owners for the GStreamer objects the program holds: each reference has one owner that
// gives it back, on every path.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace toolkit::gst {

struct Release
{
    void operator()(GstElement *e) const { gst_object_unref(e); }
    void operator()(GstBus *b) const { gst_object_unref(b); }
    void operator()(GstPad *p) const { gst_object_unref(p); }
    void operator()(GstCaps *c) const { gst_caps_unref(c); }
    void operator()(GstSample *s) const { gst_sample_unref(s); }
    void operator()(GstMessage *m) const { gst_message_unref(m); }
    void operator()(GError *e) const { g_error_free(e); }
};

template <class T> using Owned = std::unique_ptr<T, Release>;

} // namespace toolkit::gst
