/*
 * Plays float samples through the PulseAudio server, with libpulse bound at run time. open()
 * connects a context and a stream, write() hands over samples as the server makes room, drain() or
 * discard() ends the sound, and facts() sums up what was noted on the way. The waits all turn one
 * private main loop in turnUntil(), and the static callbacks run inside those turns, on the
 * calling thread. open() must succeed before write(), drain() or discard(), which use the library
 * and the stream unchecked.
 */
#include "platform/kernel/LateLibrary.h"
#include "platform/mci/PulseFacts.h"
#include "platform/mci/SoundOutput.h"

#include <QCoreApplication>
#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace platform::mci {
namespace {

// The calls of libpulse a sounding needs, opened at the first bell. The
// asynchronous API rather than the simple one: only it says which sink the
// stream went to, in what state, and whether the stream played out.
struct Pulse {
    // decltype takes only the type of each libpulse function, so naming them here creates no
    // link-time need for the library.
    decltype(&pa_mainloop_new) mainloopNew;
    decltype(&pa_mainloop_free) mainloopFree;
    decltype(&pa_mainloop_get_api) mainloopApi;
    decltype(&pa_mainloop_iterate) mainloopIterate;
    decltype(&pa_context_new) contextNew;
    decltype(&pa_context_connect) contextConnect;
    decltype(&pa_context_disconnect) contextDisconnect;
    decltype(&pa_context_unref) contextUnref;
    decltype(&pa_context_get_state) contextState;
    decltype(&pa_context_errno) contextErrno;
    decltype(&pa_context_get_sink_info_by_index) sinkInfo;
    decltype(&pa_context_get_sink_input_info) sinkInputInfo;
    decltype(&pa_stream_new) streamNew;
    decltype(&pa_stream_unref) streamUnref;
    decltype(&pa_stream_disconnect) streamDisconnect;
    decltype(&pa_stream_connect_playback) streamConnect;
    decltype(&pa_stream_get_state) streamState;
    decltype(&pa_stream_set_underflow_callback) onUnderflow;
    decltype(&pa_stream_set_started_callback) onStarted;
    decltype(&pa_stream_writable_size) writableSize;
    decltype(&pa_stream_write) streamWrite;
    decltype(&pa_stream_drain) streamDrain;
    decltype(&pa_stream_flush) streamFlush;
    decltype(&pa_stream_get_index) streamIndex;
    decltype(&pa_stream_get_device_index) deviceIndex;
    decltype(&pa_stream_get_timing_info) timingInfo;
    decltype(&pa_stream_update_timing_info) updateTimingInfo;
    decltype(&pa_operation_get_state) operationState;
    decltype(&pa_operation_unref) operationUnref;
    decltype(&pa_proplist_gets) proplistGets;
    decltype(&pa_strerror) strerror;
    decltype(&pa_sample_spec_valid) sampleSpecValid;
    decltype(&pa_channel_map_init_extend) channelMapInitExtend;
    decltype(&pa_usec_to_bytes) usecToBytes;
    decltype(&pa_bytes_per_second) bytesPerSecond;
};

// Never destroyed: a detached worker may still play while the process exits.
com::Result<const Pulse*> pulse() {
    // A function-local static is built once even when two workers arrive together. A call added to
    // Pulse needs its own line here too.
    static auto* library = new LateLibrary<Pulse>("pulse", 0, [](LateBinder& b, Pulse& f) {
        b.bind("pa_mainloop_new", f.mainloopNew);
        b.bind("pa_mainloop_free", f.mainloopFree);
        b.bind("pa_mainloop_get_api", f.mainloopApi);
        b.bind("pa_mainloop_iterate", f.mainloopIterate);
        b.bind("pa_context_new", f.contextNew);
        b.bind("pa_context_connect", f.contextConnect);
        b.bind("pa_context_disconnect", f.contextDisconnect);
        b.bind("pa_context_unref", f.contextUnref);
        b.bind("pa_context_get_state", f.contextState);
        b.bind("pa_context_errno", f.contextErrno);
        b.bind("pa_context_get_sink_info_by_index", f.sinkInfo);
        b.bind("pa_context_get_sink_input_info", f.sinkInputInfo);
        b.bind("pa_stream_new", f.streamNew);
        b.bind("pa_stream_unref", f.streamUnref);
        b.bind("pa_stream_disconnect", f.streamDisconnect);
        b.bind("pa_stream_connect_playback", f.streamConnect);
        b.bind("pa_stream_get_state", f.streamState);
        b.bind("pa_stream_set_underflow_callback", f.onUnderflow);
        b.bind("pa_stream_set_started_callback", f.onStarted);
        b.bind("pa_stream_writable_size", f.writableSize);
        b.bind("pa_stream_write", f.streamWrite);
        b.bind("pa_stream_drain", f.streamDrain);
        b.bind("pa_stream_flush", f.streamFlush);
        b.bind("pa_stream_get_index", f.streamIndex);
        b.bind("pa_stream_get_device_index", f.deviceIndex);
        b.bind("pa_stream_get_timing_info", f.timingInfo);
        b.bind("pa_stream_update_timing_info", f.updateTimingInfo);
        b.bind("pa_operation_get_state", f.operationState);
        b.bind("pa_operation_unref", f.operationUnref);
        b.bind("pa_proplist_gets", f.proplistGets);
        b.bind("pa_strerror", f.strerror);
        b.bind("pa_sample_spec_valid", f.sampleSpecValid);
        b.bind("pa_channel_map_init_extend", f.channelMapInitExtend);
        b.bind("pa_usec_to_bytes", f.usecToBytes);
        b.bind("pa_bytes_per_second", f.bytesPerSecond);
    });
    return library->get();
}

// A blocking stream over a main loop of its own, turned on the sounding's
// worker thread: every wait below turns the loop until the server answers.
// No wait has a time limit of its own: a server that hangs holds only the
// worker, as it always did, and the program's clock may be faked.
class PulseOutput final : public SoundOutput {
public:
    // Made on the program's thread, which is where its name may be read.
    PulseOutput() : client_(QCoreApplication::applicationName().toUtf8()) {
        if (client_.isEmpty())
            client_ = "belvor";
    }
    // Releases in the reverse order of making: the stream lives in the context and the context on
    // the loop, so the loop goes last. The tests cover an open() that failed part way or was never
    // called, when pa_ may still be null.
    ~PulseOutput() override {
        if (stream_) {
            pa_->streamDisconnect(stream_);
            pa_->streamUnref(stream_);
        }
        if (context_) {
            pa_->contextDisconnect(context_);
            pa_->contextUnref(context_);
        }
        if (loop_)
            pa_->mainloopFree(loop_);
    }
    // A copy would release the same handles twice, and the callbacks hold this object's address.
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Meant for one call per object, as it overwrites the handles without releasing earlier ones.
    // Whatever was made before a failure stays in the members for the destructor.
    com::Status open(int rate, int channels, const QString& streamName) override {
        const com::Result<const Pulse*> library = pulse();
        if (!library)
            return com::Error{errc::NoSoundServer,
                              QStringLiteral("no sound server: %1").arg(library.error().description)};
        pa_ = *library;
        sampleFormat_.format = PA_SAMPLE_FLOAT32NE;
        sampleFormat_.rate = static_cast<uint32_t>(rate);
        sampleFormat_.channels = static_cast<uint8_t>(channels);
        // The plain ints are tested because the narrowed copies can mislead: 257 channels become 1
        // in a uint8_t, which sampleSpecValid would accept.
        if (rate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX) ||
            !pa_->sampleSpecValid(&sampleFormat_))
            return com::Error{
                errc::UnsupportedFormat,
                QStringLiteral("the sound server cannot play %1 channels at %2 Hz").arg(channels).arg(rate)};
        if (com::Status connected = connect(); !connected)
            return connected;

        pa_channel_map map;
        // The extending variant fills up with auxiliary channels where no default layout has this
        // many, so an unusual channel count still gets a map.
        pa_->channelMapInitExtend(&map, sampleFormat_.channels, PA_CHANNEL_MAP_DEFAULT);
        const QByteArray name = streamName.toUtf8();
        stream_ = pa_->streamNew(context_, name.constData(), &sampleFormat_, &map);
        if (!stream_)
            return serverError(errc::NoSoundServer, QStringLiteral("no sound server: %1"));
        // Registered before the stream connects, so that no early event is missed.
        pa_->onUnderflow(stream_, &PulseOutput::underflowed, this);
        pa_->onStarted(stream_, &PulseOutput::startedPlaying, this);
        // A short target buffer keeps "stop" and "prev" prompt; playback
        // starts once that much is queued, which a file fills at once.
        constexpr uint32_t kDefault = std::numeric_limits<uint32_t>::max();
        // Only the target length is chosen; the largest uint32_t leaves a field to the server. At
        // 44100 Hz in stereo, 100 ms is 44100 * 8 / 10 = 35280 bytes.
        pa_buffer_attr attr{};
        attr.maxlength = kDefault;
        attr.tlength = static_cast<uint32_t>(pa_->usecToBytes(kTargetUsec, &sampleFormat_));
        attr.prebuf = kDefault;
        attr.minreq = kDefault;
        attr.fragsize = kDefault;
        // ADJUST_LATENCY has the server fit the sink's own latency to the target length, and
        // AUTO_TIMING_UPDATE brings the regular reports that noteTiming() reads.
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
        // The null device leaves the choice of sink to the server, which is why askWhere() has to
        // ask for it afterwards.
        if (pa_->streamConnect(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
            return serverError(errc::NoSoundServer, QStringLiteral("no sound server: %1"));
        // The wait also ends on a failed stream or a lost connection, so the state has to be
        // checked again below.
        turnUntil([this] { return pa_->streamState(stream_) != PA_STREAM_CREATING; });
        if (pa_->streamState(stream_) != PA_STREAM_READY)
            return serverError(errc::NoSoundServer, QStringLiteral("no sound server: %1"));
        facts_.connected = true;
        askWhere();
        return {};
    }

    // Blocks until every frame is handed to the server, which is earlier than it is heard. 1000
    // stereo frames are 8000 bytes: with room for 4800, the first round writes 4800 and the next
    // the other 3200. Without a free callback libpulse copies the data, so the caller may reuse
    // its buffer on return.
    com::Status write(const float* frames, qint64 frameCount) override {
        const auto* bytes = reinterpret_cast<const char*>(frames); // NOLINT(*-reinterpret-cast)
        size_t left =
            static_cast<size_t>(frameCount) * static_cast<size_t>(sampleFormat_.channels) * sizeof(float);
        while (left > 0) {
            size_t room = 0;
            turnUntil([&] {
                room = streamReady() ? pa_->writableSize(stream_) : 0;
                return room > 0 || !streamReady();
            });
            // writableSize reports an error as the largest size_t, which passes for room in the
            // wait above and must be caught before it is used as a length.
            if (!streamReady() || room == static_cast<size_t>(-1))
                return lost();
            const size_t now = std::min(room, left);
            if (pa_->streamWrite(stream_, bytes, now, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return lost();
            bytes += now;
            left -= now;
            written_ += now;
            noteTiming();
        }
        return {};
    }

    void drain() override {
        if (!streamReady())
            return;
        // Set before the request, since the stream may run dry while the loop waits for the
        // answer.
        draining_ = true;
        bool drained = false;
        const bool answered = await(pa_->streamDrain(stream_, &PulseOutput::succeeded, &drained));
        if (!answered || !drained || !streamReady()) {
            facts_.cutShort = true;
            return;
        }
        // A drained stream has been played, whether or not the server said
        // it started (a sound shorter than the buffer starts with the drain).
        facts_.started = true;
        // The last automatic report may predate the end of the sound, so a fresh one is requested;
        // otherwise the played time could come out short.
        bool updated = false;
        if (await(pa_->updateTimingInfo(stream_, &PulseOutput::succeeded, &updated)) && updated)
            noteTiming();
    }

    void discard() override {
        if (streamReady())
            (void)await(pa_->streamFlush(stream_, nullptr, nullptr)); // a cancelled sound: nothing to judge
    }

    // Turns byte counts into seconds. At 44100 Hz in stereo a second is 352800 bytes, so 705600
    // written and 529200 read give 2.0 seconds, 1.5 of them played. The smaller count is taken so
    // that the played time never exceeds the whole, and without a timing report it is left as it
    // was.
    SinkFacts facts() const override {
        SinkFacts facts = facts_;
        const size_t perSecond = pa_ && facts.connected ? pa_->bytesPerSecond(&sampleFormat_) : 0;
        if (perSecond > 0) {
            facts.seconds = double(written_) / double(perSecond); // the player knows the whole length
            if (readIndex_ >= 0)
                facts.played = double(std::min<int64_t>(readIndex_, int64_t(written_))) / double(perSecond);
        }
        return facts;
    }

private:
    com::Status connect() {
        loop_ = pa_->mainloopNew();
        if (!loop_)
            return com::Error{errc::NoSoundServer, QStringLiteral("no sound server: no main loop")};
        // The context's callbacks are dispatched by this loop, so they run only while
        // mainloopIterate is being called.
        context_ = pa_->contextNew(pa_->mainloopApi(loop_), client_.constData());
        if (!context_)
            return com::Error{errc::NoSoundServer, QStringLiteral("no sound server: no context")};
        if (pa_->contextConnect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
            return serverError(errc::NoSoundServer, QStringLiteral("no sound server: %1"));
        // The good states include those of a connection still being made, so the wait ends on
        // ready, failed or terminated.
        turnUntil([this] {
            const pa_context_state_t state = pa_->contextState(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (pa_->contextState(context_) != PA_CONTEXT_READY)
            return serverError(errc::NoSoundServer, QStringLiteral("no sound server: %1"));
        return {};
    }

    // Where the stream went: the sink and the stream's own mute and volume.
    void askWhere() {
        // The device index names the sink, the stream index the sink input; they are separate
        // numberings. Both are asked once, so a stream moved later keeps the facts of its first
        // sink.
        const uint32_t sink = pa_->deviceIndex(stream_);
        if (sink != PA_INVALID_INDEX)
            (void)await(pa_->sinkInfo(context_, sink, &PulseOutput::sinkTold, this)); // unknown stays unknown
        const uint32_t input = pa_->streamIndex(stream_);
        if (input != PA_INVALID_INDEX)
            (void)await(pa_->sinkInputInfo(context_, input, &PulseOutput::inputTold, this)); // as above
    }

    // How far the server has read, as its last timing report said: a stream
    // that failed no longer tells.
    void noteTiming() {
        // There is no timing before the first report, and the earlier value then stays. A negative
        // index is raised to 0, as -1 is kept for "no report yet".
        if (const pa_timing_info* timing = streamReady() ? pa_->timingInfo(stream_) : nullptr)
            readIndex_ = std::max<int64_t>(0, timing->read_index);
    }

    bool streamReady() const { return pa_->streamState(stream_) == PA_STREAM_READY; }

    com::Status lost() {
        // Killed or gone after it had begun: the sound was cut short.
        facts_.cutShort = true;
        return serverError(errc::SoundServerLost, QStringLiteral("the sound server stopped: %1"));
    }

    // `words` must hold one %1 for the server's reason. The context keeps its latest error, so
    // this has to be called before another request can replace it.
    com::Status serverError(int number, const QString& words) const {
        const int code = context_ ? pa_->contextErrno(context_) : int(PA_ERR_CONNECTIONREFUSED);
        return com::Error{number, words.arg(QString::fromUtf8(pa_->strerror(code)))};
    }

    // Turns the loop until `done`, or until the connection fails.
    void turnUntil(const std::function<bool()>& done) {
        // The condition is tested first, so one already met costs no turn. Each turn sleeps until
        // something happens and runs the callbacks due. Nothing tells the caller why the wait
        // ended, so it must check the state itself.
        while (!done()) {
            if (!PA_CONTEXT_IS_GOOD(pa_->contextState(context_)))
                return;
            if (pa_->mainloopIterate(loop_, 1, nullptr) < 0)
                return;
        }
    }

    // Waits for an operation to end; false when it never could.
    bool await(pa_operation* operation) {
        // libpulse gives no operation when the request could not be made. Otherwise this call owns
        // the reference and drops it.
        if (!operation)
            return false;
        turnUntil([&] { return pa_->operationState(operation) != PA_OPERATION_RUNNING; });
        // Read before the unref, which may free the operation. Done means that the server
        // answered, not that it agreed: drain() needs its separate flag for that.
        const bool done = pa_->operationState(operation) == PA_OPERATION_DONE;
        pa_->operationUnref(operation);
        return done;
    }

    static void succeeded(pa_stream*, int success, void* flag) { *static_cast<bool*>(flag) = success != 0; }

    static void underflowed(pa_stream*, void* self) {
        auto* out = static_cast<PulseOutput*>(self);
        // The end of a drained stream runs dry too; only a gap before it counts.
        if (!out->draining_)
            ++out->facts_.underruns;
    }

    static void startedPlaying(pa_stream*, void* self) {
        static_cast<PulseOutput*>(self)->facts_.started = true;
    }

    // Called with eol 0 for the sink and once more, without info, to end the list. `info` lasts
    // only for the call, so readSink copies its strings now.
    static void sinkTold(pa_context*, const pa_sink_info* info, int eol, void* self) {
        auto* out = static_cast<PulseOutput*>(self);
        if (eol == 0 && info)
            readSink(*info, out->pa_->proplistGets(info->proplist, "device.class"), out->facts_);
    }

    static void inputTold(pa_context*, const pa_sink_input_info* info, int eol, void* self) {
        if (eol == 0 && info)
            readSinkInput(*info, static_cast<PulseOutput*>(self)->facts_);
    }

    static constexpr pa_usec_t kTargetUsec = 100 * 1000;
    QByteArray client_;
    const Pulse* pa_ = nullptr;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_sample_spec sampleFormat_{};
    // In bytes, like readIndex_; facts() converts both.
    size_t written_ = 0;
    int64_t readIndex_ = -1;
    // Never cleared again, so an object serves a single sound.
    bool draining_ = false;
    SinkFacts facts_;
};

} // namespace

// To be called on the program's thread, where the constructor reads the application's name; the
// server is not contacted until open().
std::unique_ptr<SoundOutput> makeServerOutput() {
    return std::make_unique<PulseOutput>();
}

} // namespace platform::mci
