#include "mediapipeline.h"

#include "failure.h"
#include "jpegsize.h"
#include "mediaplayer.h"
#include "riff.h"
#include "videosurface.h"

#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace toolkit {

// An instrumented build runs several times slower: it gets longer to answer.
#ifdef QUELVARO_SLOW_BUILD
const std::chrono::milliseconds MediaPipeline::kOpenBound{6000};
#else
const std::chrono::milliseconds MediaPipeline::kOpenBound{2000};
#endif

namespace {

const QString kUnknown = QStringLiteral("Unknown error code");

void initGStreamer()
{
    // gst_init serialises its callers: one made early on another thread is waited for here.
    gst_init(nullptr, nullptr);
}

// The service's own text for an error of `domain` and `code`.
QString serviceText(GQuark domain, gint code)
{
    gchar *text = gst_error_get_message(domain, code);
    const QString out = text && *text ? QString::fromUtf8(text) : kUnknown;
    g_free(text);
    return out;
}

// Whether the file may be handed to the pipeline. A named pipe or a device would be read
// for ever (a pipe with no writer blocks the reading thread for good): only a regular file
// is played. A missing file and a directory are the source's to report, in its own words.
void refuseWhatIsNotAFile(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        throw Failure(serviceText(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ));
    }
    if (!info.isFile()) {
        return;
    }
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly) &&
        riff::cutShort(file.read(riff::kHeadBytes), file.size())) {
        throw Failure(kUnknown);
    }
}

// Hands a pipeline that may be busy to a thread of its own to be stopped and given back,
// so that the caller never waits for it.
void disposeAside(GstElement *pipeline)
{
    std::thread([pipeline] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }).detach();
}

} // namespace

QString mediaErrorText(const GError *error)
{
    return error && error->message && *error->message ? QString::fromUtf8(error->message)
                                                      : kUnknown;
}

// What the pipeline's own threads (its bus, its sink, its pads) share with the owner on the
// user-interface thread. Each callback holds a reference, so it outlives the owner when the
// pipeline is stopped aside; `owner` is null once the owner is gone.
struct MediaPipeline::Shared
{
    std::mutex mutex;
    std::condition_variable answered;
    MediaPipeline *owner = nullptr;
    bool prerolled = false;
    bool failed = false;
    QString error;
    std::atomic<bool> sawData{false};
    gst::Owned<GstSample> picture;
    bool picturePosted = false;

    // Runs `signal` of the owner on the user-interface thread; call with `mutex` held.
    template <class Signal> void post(Signal signal)
    {
        if (owner) {
            QMetaObject::invokeMethod(
                owner, [o = owner, signal] { signal(o); }, Qt::QueuedConnection);
        }
    }

    static Shared &of(gpointer data) { return **static_cast<std::shared_ptr<Shared> *>(data); }
    static gpointer copy(const std::shared_ptr<Shared> &shared)
    {
        return new std::shared_ptr<Shared>(shared);
    }
    static void release(gpointer data) { delete static_cast<std::shared_ptr<Shared> *>(data); }
};

namespace {

using Shared = MediaPipeline::Shared;

// Every message is handled on the thread that posts it and dropped: nothing piles up on the
// bus while nobody reads it.
GstBusSyncReply onMessage(GstBus *, GstMessage *message, gpointer data)
{
    Shared &shared = Shared::of(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *raw = nullptr;
        gst_message_parse_error(message, &raw, nullptr);
        const gst::Owned<GError> error(raw);
        const QString text = mediaErrorText(error.get());
        const std::lock_guard lock(shared.mutex);
        if (!shared.failed) { // the first error is the one that tells
            shared.failed = true;
            shared.error = text;
            shared.post([text](MediaPipeline *o) { emit o->failed(text); });
        }
        shared.answered.notify_all();
        break;
    }
    case GST_MESSAGE_ASYNC_DONE: {
        // Only the pipeline's own reaches the bus: every sink has its first samples.
        const std::lock_guard lock(shared.mutex);
        shared.prerolled = true;
        shared.answered.notify_all();
        break;
    }
    case GST_MESSAGE_EOS: {
        const std::lock_guard lock(shared.mutex);
        shared.post([](MediaPipeline *o) { emit o->ended(); });
        break;
    }
    default:
        break;
    }
    return GST_BUS_DROP;
}

GstFlowReturn keepPicture(GstSample *raw, gpointer data)
{
    if (!raw) {
        return GST_FLOW_OK;
    }
    gst::Owned<GstSample> sample(raw);
    Shared &shared = Shared::of(data);
    const std::lock_guard lock(shared.mutex);
    shared.picture = std::move(sample);
    if (!shared.picturePosted) {
        shared.picturePosted = true;
        shared.post([](MediaPipeline *o) { emit o->pictureArrived(); });
    }
    return GST_FLOW_OK;
}

GstFlowReturn onPreroll(GstAppSink *sink, gpointer data)
{
    return keepPicture(gst_app_sink_pull_preroll(sink), data);
}

GstFlowReturn onSample(GstAppSink *sink, gpointer data)
{
    return keepPicture(gst_app_sink_pull_sample(sink), data);
}

GstPadProbeReturn onFirstData(GstPad *, GstPadProbeInfo *, gpointer data)
{
    Shared::of(data).sawData = true;
    return GST_PAD_PROBE_REMOVE;
}

// A picture whose frame header claims more than the budget is refused before the decoder
// allocates it: the film fails with the service's text for a stream it cannot decode.
GstPadProbeReturn checkPictureSize(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_PAD_PROBE_OK;
    }
    const std::optional<QSize> size = jpeg::frameSize(
        QByteArrayView(reinterpret_cast<const char *>(map.data), qsizetype(map.size)));
    gst_buffer_unmap(buffer, &map);
    const QSize budget = MediaPipeline::kPictureBudget;
    if (!size || (size->width() <= budget.width() && size->height() <= budget.height())) {
        return GST_PAD_PROBE_OK; // the decoder judges what it cannot read
    }
    const gst::Owned<GstElement> decoder(gst_pad_get_parent_element(pad));
    gchar *text = gst_error_get_message(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE);
    GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, text);
    g_free(text);
    gst_element_post_message(decoder.get(),
                             gst_message_new_error(GST_OBJECT(decoder.get()), error, nullptr));
    g_error_free(error);
    return GST_PAD_PROBE_DROP;
}

// The demuxer's first stream that the decoder takes (a Motion-JPEG video) goes to it; the
// program's films have no other, and any other stream is left unplayed.
void linkVideo(GstElement *, GstPad *pad, gpointer decoder)
{
    const gst::Owned<GstPad> sink(gst_element_get_static_pad(GST_ELEMENT(decoder), "sink"));
    if (!gst_pad_is_linked(sink.get())) {
        gst_pad_link(pad, sink.get());
    }
}

} // namespace

MediaPipeline::MediaPipeline(Kind kind) : m_kind(kind), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

MediaPipeline::~MediaPipeline()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->owner = nullptr;
        m_shared->picture.reset();
    }
    if (!m_pipeline) {
        return;
    }
    if (m_prerolled) {
        // A pipeline that played answers at once.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    } else {
        disposeAside(m_pipeline);
    }
}

namespace {

// A pipeline opened ahead, while its thread runs and until `open` takes it.
struct Ahead
{
    QString filePath;
    MediaPipeline::Kind kind;
    std::unique_ptr<MediaPipeline> pipeline;
    std::exception_ptr failure; // what stopped it before its preroll began
    std::thread thread;
};

std::unique_ptr<Ahead> &ahead()
{
    static std::unique_ptr<Ahead> pending;
    return pending;
}

} // namespace

std::unique_ptr<MediaPipeline> MediaPipeline::open(const QString &filePath, Kind kind)
{
    if (ahead() && ahead()->filePath == filePath && ahead()->kind == kind) {
        const std::unique_ptr<Ahead> taken = std::move(ahead());
        taken->thread.join();
        // One that failed to start is opened afresh, to tell what stands now.
        if (!taken->failure) {
            taken->pipeline->preroll();
            return std::move(taken->pipeline);
        }
    }
    refuseWhatIsNotAFile(filePath);
    std::unique_ptr<MediaPipeline> pipeline(new MediaPipeline(kind));
    pipeline->build(filePath);
    pipeline->startPreroll();
    pipeline->preroll();
    return pipeline;
}

void MediaPipeline::openAhead(const QString &filePath, Kind kind)
{
    dropAhead();
    auto pending = std::make_unique<Ahead>();
    pending->filePath = filePath;
    pending->kind = kind;
    pending->pipeline.reset(new MediaPipeline(kind));
    // The thread does no more than build and start: the object stays the user-interface
    // thread's, and the thread is joined before anything else touches it.
    pending->thread = std::thread([p = pending.get()] {
        try {
            refuseWhatIsNotAFile(p->filePath);
            p->pipeline->build(p->filePath);
            p->pipeline->startPreroll();
        } catch (...) {
            p->failure = std::current_exception();
        }
    });
    ahead() = std::move(pending);
}

void MediaPipeline::dropAhead()
{
    if (const std::unique_ptr<Ahead> dropped = std::move(ahead())) {
        dropped->thread.join();
    }
}

void MediaPipeline::build(const QString &filePath)
{
    initGStreamer();
    m_pipeline = gst_pipeline_new(nullptr);
    gst_object_ref_sink(m_pipeline);
    const auto add = [this](const char *factory) {
        GstElement *element = gst_element_factory_make(factory, nullptr);
        if (!element) {
            throw Failure(serviceText(GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN));
        }
        gst_bin_add(GST_BIN(m_pipeline), element);
        return element;
    };
    GstElement *source = add("filesrc");
    g_object_set(source, "location", QFile::encodeName(filePath).constData(), nullptr);

    GstElement *lastBeforeSink = nullptr;
    bool linked = false;
    if (m_kind == Kind::Sound) {
        GstElement *parse = add("wavparse");
        GstElement *convert = add("audioconvert");
        GstElement *resample = add("audioresample");
        GstElement *sink = add("autoaudiosink");
        linked = gst_element_link_many(source, parse, convert, resample, sink, nullptr);
        lastBeforeSink = resample;
    } else {
        GstElement *demux = add("avidemux");
        GstElement *decode = add("jpegdec");
        GstElement *convert = add("videoconvert");
        GstElement *sink = add("appsink");
        m_sink = sink;
        // Nor can a picture beyond the budget be negotiated, whatever its coding.
        const gst::Owned<GstCaps> caps(
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                gst_video_format_to_string(VideoSurface::kFormat), "width",
                                GST_TYPE_INT_RANGE, 1, kPictureBudget.width(), "height",
                                GST_TYPE_INT_RANGE, 1, kPictureBudget.height(), nullptr));
        g_object_set(sink, "caps", caps.get(), "sync", TRUE, "max-buffers", 1u, "drop", FALSE,
                     "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = onPreroll;
        callbacks.new_sample = onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, Shared::copy(m_shared),
                                   Shared::release);
        g_signal_connect(demux, "pad-added", G_CALLBACK(linkVideo), decode);
        const gst::Owned<GstPad> coded(gst_element_get_static_pad(decode, "sink"));
        gst_pad_add_probe(coded.get(), GST_PAD_PROBE_TYPE_BUFFER, checkPictureSize, nullptr,
                          nullptr);
        linked = gst_element_link(source, demux) &&
                 gst_element_link_many(decode, convert, sink, nullptr);
        lastBeforeSink = convert;
    }
    if (!linked) {
        throw Failure(kUnknown);
    }
    const gst::Owned<GstBus> bus(gst_element_get_bus(m_pipeline));
    gst_bus_set_sync_handler(bus.get(), onMessage, Shared::copy(m_shared), Shared::release);
    const gst::Owned<GstPad> fed(gst_element_get_static_pad(lastBeforeSink, "src"));
    gst_pad_add_probe(fed.get(), GST_PAD_PROBE_TYPE_BUFFER, onFirstData, Shared::copy(m_shared),
                      Shared::release);
}

void MediaPipeline::startPreroll()
{
    m_prerollStarted = std::chrono::steady_clock::now();
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
}

void MediaPipeline::preroll()
{
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->answered.wait_until(lock, m_prerollStarted + kOpenBound,
                                      [this] { return m_shared->prerolled || m_shared->failed; });
        if (m_shared->failed) {
            throw Failure(m_shared->error);
        }
        // No answer in time, or prerolled on an end of stream without a sample.
        if (!m_shared->prerolled || !m_shared->sawData) {
            throw Failure(kUnknown);
        }
    }
    m_prerolled = true;
    gint64 duration = 0;
    if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
        m_durationMs = duration / GST_MSECOND;
    }
    if (m_sink) {
        const gst::Owned<GstPad> pad(gst_element_get_static_pad(m_sink, "sink"));
        const gst::Owned<GstCaps> caps(gst_pad_get_current_caps(pad.get()));
        gint num = 0;
        gint den = 0;
        if (caps &&
            gst_structure_get_fraction(gst_caps_get_structure(caps.get(), 0), "framerate", &num,
                                       &den) &&
            num > 0 && den > 0) {
            m_frameMs = qMax<qint64>(1, qint64(den) * 1000 / num);
        }
    }
}

void MediaPipeline::play()
{
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

void MediaPipeline::pause()
{
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
}

void MediaPipeline::seek(qint64 ms)
{
    gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            qMax<qint64>(0, ms) * GST_MSECOND);
}

qint64 MediaPipeline::position() const
{
    gint64 at = 0;
    if (!gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &at) || at < 0) {
        return 0;
    }
    return at / GST_MSECOND;
}

gst::Owned<GstSample> MediaPipeline::takePicture()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->picturePosted = false;
    return std::move(m_shared->picture);
}

} // namespace toolkit
