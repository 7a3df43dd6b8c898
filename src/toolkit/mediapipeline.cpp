// SPDX-License-Identifier: GPL-3.0-or-later
#include "mediapipeline.h"

#include "failure.h"
#include "jpegsize.h"
#include "riff.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace toolkit {

// An instrumented build runs several times slower: it gets longer to answer.
#ifdef QUELVARO_SLOW_BUILD
const std::chrono::milliseconds MediaPipeline::kOpenBound{6000};
#else
const std::chrono::milliseconds MediaPipeline::kOpenBound{2000};
#endif

Q_LOGGING_CATEGORY(lcMedia, "quelvaro.media", QtCriticalMsg)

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

// The one way a pipeline ends: one thread, made once and joined at exit, to which every
// pipeline goes when its owner lets it go, so that the user-interface thread never waits for
// one. It first lets a state change still under way (a preroll that never answered) finish,
// within a bound, and then takes the pipeline to NULL and gives it back: going to NULL while a
// change is pending races with the streaming threads that still carry it out.
class Disposer
{
public:
    static Disposer &instance()
    {
        static Disposer disposer;
        return disposer;
    }

    // Runs `job` on the disposer's thread, after what was handed to it before.
    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    void dispose(gst::Owned<GstElement> pipeline)
    {
        GstElement *raw = pipeline.release();
        post([raw] {
            const gst::Owned<GstElement> owned(raw);
            gst_element_get_state(owned.get(), nullptr, nullptr, kPendingBound);
            gst_element_set_state(owned.get(), GST_STATE_NULL);
        });
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    // How long a pending state change may take before the pipeline is stopped regardless.
    static constexpr GstClockTime kPendingBound = 200 * GST_MSECOND;

    Disposer() : m_thread([this] { run(); }) {}
    ~Disposer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return; // stopping, and nothing left to give back
            }
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            lock.unlock();
            job();
            lock.lock();
            m_busy = false;
            if (m_jobs.empty()) {
                m_idle.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

QString mediaErrorText(const GError *error)
{
    return error && error->message && *error->message ? QString::fromUtf8(error->message)
                                                      : kUnknown;
}

void MediaPipeline::waitForDisposals()
{
    Disposer::instance().waitUntilIdle();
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

// Every error and warning of the service, with its debug string and the element that posted
// it, in the logging category (silent unless Qt's logging rules turn it on).
void trace(GstMessage *message)
{
    if (!lcMedia().isWarningEnabled()) {
        return;
    }
    GError *raw = nullptr;
    gchar *debug = nullptr;
    const bool isError = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
    if (isError) {
        gst_message_parse_error(message, &raw, &debug);
    } else {
        gst_message_parse_warning(message, &raw, &debug);
    }
    const gst::Owned<GError> error(raw);
    gchar *path =
        GST_MESSAGE_SRC(message) ? gst_object_get_path_string(GST_MESSAGE_SRC(message)) : nullptr;
    qCWarning(lcMedia, "%s from %s: %s (%s)", isError ? "error" : "warning",
              path ? path : "the pipeline", error && error->message ? error->message : "",
              debug ? debug : "no debug string");
    g_free(path);
    g_free(debug);
}

// Every message is handled on the thread that posts it and dropped: nothing piles up on the
// bus while nobody reads it. A handler that drops a message owns it and gives it back; the
// message holds the object that posted it.
GstBusSyncReply onMessage(GstBus *, GstMessage *raw, gpointer data)
{
    const gst::Owned<GstMessage> owned(raw);
    GstMessage *message = owned.get();
    Shared &shared = Shared::of(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_WARNING:
        trace(message);
        break;
    case GST_MESSAGE_ERROR: {
        trace(message);
        GError *raw = nullptr;
        gst_message_parse_error(message, &raw, nullptr);
        const gst::Owned<GError> error(raw);
        const QString text = mediaErrorText(error.get());
        const std::lock_guard lock(shared.mutex);
        if (!shared.failed) { // the first error is the one that tells
            shared.failed = true;
            shared.error = text;
            shared.post([text](MediaPipeline *o) {
                o->dumpGraph("failed");
                emit o->failed(text);
            });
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

bool withinBudget(int width, int height)
{
    const QSize budget = MediaPipeline::kPictureBudget;
    return width > 0 && height > 0 && width <= budget.width() && height <= budget.height();
}

// Stops the film where `element` stands: the service's text for a stream it cannot decode.
void postUndecodable(GstElement *element)
{
    gchar *text = gst_error_get_message(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE);
    GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, text);
    g_free(text);
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
    g_error_free(error);
}

// A picture whose size the decoder's own header reader does not find within the budget is
// refused before the decoder sees it, and so is one whose size it cannot read at all.
GstPadProbeReturn checkPictureSize(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    std::optional<QSize> size;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        size = static_cast<jpeg::HeaderReader *>(data)->frameSize(
            QByteArrayView(reinterpret_cast<const char *>(map.data), qsizetype(map.size)));
        gst_buffer_unmap(buffer, &map);
    }
    if (size && withinBudget(size->width(), size->height())) {
        return GST_PAD_PROBE_OK;
    }
    const gst::Owned<GstElement> decoder(gst_pad_get_parent_element(pad));
    postUndecodable(decoder.get());
    return GST_PAD_PROBE_DROP;
}

// An allocator that gives nothing: a decoder handed it for a picture beyond the budget
// cannot take the picture's memory, and fails instead.
struct RefusingAllocator
{
    GstAllocator parent;
};
struct RefusingAllocatorClass
{
    GstAllocatorClass parent;
};
G_DEFINE_TYPE(RefusingAllocator, refusing_allocator, GST_TYPE_ALLOCATOR)

GstMemory *refuseMemory(GstAllocator *, gsize, GstAllocationParams *)
{
    return nullptr;
}

void neverGiven(GstAllocator *, GstMemory *) {}

void refusing_allocator_class_init(RefusingAllocatorClass *klass)
{
    GST_ALLOCATOR_CLASS(klass)->alloc = refuseMemory;
    GST_ALLOCATOR_CLASS(klass)->free = neverGiven;
}

void refusing_allocator_init(RefusingAllocator *allocator)
{
    GST_ALLOCATOR(allocator)->mem_type = "refused";
}

// Where the decoder has read a picture's header: it announces the picture's size (its caps),
// then asks how to allocate for it. A picture beyond the budget fails the film there: its
// caps go no further (a refusal downstream would stop the question from being asked, and the
// decoder would allocate by itself), and the question is answered with an allocator that
// gives nothing, so that the decoder fails instead of taking the picture's memory.
GstPadProbeReturn checkDecodedSize(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    GstCaps *caps = nullptr;
    GstQuery *query = nullptr;
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
            return GST_PAD_PROBE_OK;
        }
        gst_event_parse_caps(event, &caps);
    } else {
        query = GST_PAD_PROBE_INFO_QUERY(info);
        if (GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION) {
            return GST_PAD_PROBE_OK;
        }
        gst_query_parse_allocation(query, &caps, nullptr);
    }
    GstVideoInfo video;
    if (caps && gst_video_info_from_caps(&video, caps) &&
        withinBudget(GST_VIDEO_INFO_WIDTH(&video), GST_VIDEO_INFO_HEIGHT(&video))) {
        return GST_PAD_PROBE_OK;
    }
    if (!query) {
        const gst::Owned<GstElement> decoder(gst_pad_get_parent_element(pad));
        postUndecodable(decoder.get());
        return GST_PAD_PROBE_HANDLED;
    }
    GstAllocator *refusing = GST_ALLOCATOR(g_object_new(refusing_allocator_get_type(), nullptr));
    gst_object_ref_sink(refusing);
    gst_query_add_allocation_param(query, refusing, nullptr);
    gst_object_unref(refusing);
    return GST_PAD_PROBE_HANDLED;
}

void releaseHeaderReader(gpointer data)
{
    delete static_cast<jpeg::HeaderReader *>(data);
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

void refuseDecodingBeyondBudget(GstElement *decoder)
{
    const gst::Owned<GstPad> decoded(gst_element_get_static_pad(decoder, "src"));
    gst_pad_add_probe(
        decoded.get(),
        GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM),
        checkDecodedSize, nullptr, nullptr);
}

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
    if (m_pipeline) {
        Disposer::instance().dispose(std::move(m_pipeline));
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
    m_pipeline.reset(gst_pipeline_new(nullptr));
    gst_object_ref_sink(m_pipeline.get());
    GstBin *bin = GST_BIN(m_pipeline.get());
    const auto add = [bin](const char *factory) {
        GstElement *element = gst_element_factory_make(factory, nullptr);
        if (!element) {
            throw Failure(serviceText(GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN));
        }
        gst_bin_add(bin, element);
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
        const gst::Owned<GstCaps> caps(gst_caps_new_simple(
            "video/x-raw", "format", G_TYPE_STRING, gst_video_format_to_string(kPictureFormat),
            "width", GST_TYPE_INT_RANGE, 1, kPictureBudget.width(), "height", GST_TYPE_INT_RANGE, 1,
            kPictureBudget.height(), nullptr));
        g_object_set(sink, "caps", caps.get(), "sync", TRUE, "max-buffers", 1u, "drop", FALSE,
                     "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_preroll = onPreroll;
        callbacks.new_sample = onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, Shared::copy(m_shared),
                                   Shared::release);
        g_signal_connect(demux, "pad-added", G_CALLBACK(linkVideo), decode);
        const gst::Owned<GstPad> coded(gst_element_get_static_pad(decode, "sink"));
        gst_pad_add_probe(coded.get(), GST_PAD_PROBE_TYPE_BUFFER, checkPictureSize,
                          new jpeg::HeaderReader, releaseHeaderReader);
        refuseDecodingBeyondBudget(decode);
        linked = gst_element_link(source, demux) &&
                 gst_element_link_many(decode, convert, sink, nullptr);
        lastBeforeSink = convert;
    }
    if (!linked) {
        throw Failure(kUnknown);
    }
    const gst::Owned<GstBus> bus(gst_element_get_bus(m_pipeline.get()));
    gst_bus_set_sync_handler(bus.get(), onMessage, Shared::copy(m_shared), Shared::release);
    const gst::Owned<GstPad> fed(gst_element_get_static_pad(lastBeforeSink, "src"));
    gst_pad_add_probe(fed.get(), GST_PAD_PROBE_TYPE_BUFFER, onFirstData, Shared::copy(m_shared),
                      Shared::release);
}

void MediaPipeline::startPreroll()
{
    m_prerollStarted = std::chrono::steady_clock::now();
    gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
}

void MediaPipeline::preroll()
{
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->answered.wait_until(lock, m_prerollStarted + kOpenBound,
                                      [this] { return m_shared->prerolled || m_shared->failed; });
        if (m_shared->failed) {
            lock.unlock();
            dumpGraph("open-failed");
            throw Failure(m_shared->error);
        }
        // No answer in time, or prerolled on an end of stream without a sample.
        if (!m_shared->prerolled || !m_shared->sawData) {
            lock.unlock();
            qCWarning(lcMedia, "no picture or sample within %lld ms",
                      qlonglong(kOpenBound.count()));
            dumpGraph("open-unanswered");
            throw Failure(kUnknown);
        }
    }
    m_prerolled = true;
    gint64 duration = 0;
    if (gst_element_query_duration(m_pipeline.get(), GST_FORMAT_TIME, &duration) && duration > 0) {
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

void MediaPipeline::dumpGraph(const char *what) const
{
    // Written only where GST_DEBUG_DUMP_DOT_DIR names a folder, as GStreamer's own tools do.
    const QByteArray name = QByteArrayLiteral("quelvaro-media-") + what;
    GST_DEBUG_BIN_TO_DOT_FILE_WITH_TS(GST_BIN(m_pipeline.get()), GST_DEBUG_GRAPH_SHOW_ALL,
                                      name.constData());
}

void MediaPipeline::play()
{
    gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
}

void MediaPipeline::pause()
{
    gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
}

void MediaPipeline::seek(qint64 ms)
{
    gst_element_seek_simple(m_pipeline.get(), GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            qMax<qint64>(0, ms) * GST_MSECOND);
}

qint64 MediaPipeline::position() const
{
    gint64 at = 0;
    if (!gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &at) || at < 0) {
        return 0;
    }
    return at / GST_MSECOND;
}

qint64 MediaPipeline::pictureTime(GstSample *picture)
{
    GstBuffer *buffer = picture ? gst_sample_get_buffer(picture) : nullptr;
    const GstSegment *segment = picture ? gst_sample_get_segment(picture) : nullptr;
    if (!buffer || !segment || !GST_BUFFER_PTS_IS_VALID(buffer)) {
        return -1;
    }
    const guint64 at = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    return at == GST_CLOCK_TIME_NONE ? -1 : qint64(at / GST_MSECOND);
}

gst::Owned<GstSample> MediaPipeline::takePicture()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->picturePosted = false;
    return std::move(m_shared->picture);
}

} // namespace toolkit
