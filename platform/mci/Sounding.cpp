/*
 * Plays one sound file on a detached thread. start() counts the worker in; run() opens the file,
 * seeks, opens the output and copies decoded frames across in short chunks; the worker then marks
 * itself finished and counts itself out. Caller and worker meet only in the atomics and in the
 * finished flag behind its mutex. The callback runs before that flag is set, so once isFinished()
 * is true the callback has already returned.
 */
#include "platform/mci/Sounding.h"

#include "platform/kernel/LateLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <sndfile.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform::mci {
namespace {

struct Census {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

// Never destroyed: a detached worker may still count itself out while the
// process exits, after static objects are gone.
Census& census() {
    static auto* c = new Census;
    return *c;
}

// The count changes under the mutex so that a waiter about to sleep cannot miss it; notifying
// after the unlock spares the woken waiter from blocking on the same mutex.
void countWorker(int delta) {
    Census& c = census();
    {
        std::lock_guard lock(c.mutex);
        c.running += delta;
    }
    c.changed.notify_all();
}

// libsndfile, opened at the first bell with the codecs it links.
struct Sndfile {
    decltype(&sf_open) open;
    decltype(&sf_close) close;
    decltype(&sf_strerror) strerror;
    decltype(&sf_seek) seek;
    decltype(&sf_readf_float) readFloat;
};

// Never destroyed: a detached worker may still read while the process exits.
com::Result<const Sndfile*> sndfile() {
    static auto* library = new LateLibrary<Sndfile>("sndfile", 1, [](LateBinder& b, Sndfile& f) {
        b.bind("sf_open", f.open);
        b.bind("sf_close", f.close);
        b.bind("sf_strerror", f.strerror);
        b.bind("sf_seek", f.seek);
        b.bind("sf_readf_float", f.readFloat);
    });
    return library->get();
}

// The decoder's file, closed however the worker leaves.
class SoundFile {
public:
    explicit SoundFile(const QByteArray& path) {
        const com::Result<const Sndfile*> library = sndfile();
        if (!library) {
            error_ = library.error().description;
            return;
        }
        sf_ = *library;
        file_ = sf_->open(path.constData(), SFM_READ, &info_);
    }
    ~SoundFile() {
        if (file_)
            sf_->close(file_);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool isOpen() const { return file_ != nullptr && info_.channels > 0 && info_.samplerate > 0; }
    // Given a null file, sf_strerror describes the last failed open. Without the library there is
    // no sf_ to ask, so the loader's words are used.
    QString error() const { return sf_ ? QString::fromUtf8(sf_->strerror(file_)) : error_; }
    const SF_INFO& info() const { return info_; }
    bool seek(qint64 frame) { return sf_->seek(file_, frame, SEEK_SET) >= 0; }
    qint64 read(float* frames, qint64 count) { return sf_->readFloat(file_, frames, count); }

private:
    QString error_;
    const Sndfile* sf_ = nullptr;
    // Zeroed because sf_open, when reading, expects the format field to be 0 unless the file is
    // raw.
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

std::atomic<quint64> lastSerial{0};

} // namespace

// Raised before it is read, so the first sounding gets 1, and 0, the default in SoundingEnd, names
// none.
Sounding::Sounding(qint64 fromFrame) : position_(fromFrame), serial_(++lastSerial) {}

std::shared_ptr<Sounding> Sounding::start(const QString& path, qint64 fromFrame,
                                          std::unique_ptr<SoundOutput> output, Finished finished) {
    auto sounding = std::make_shared<Sounding>(fromFrame);
    // Counted before the thread exists, so that a waitForNoSoundings() right after start() cannot
    // see zero while this worker is still to come.
    countWorker(+1);
    // Detached: the worker holds its own share of the sounding, so it may
    // outlive the player that started it.
    std::thread([sounding, name = QFile::encodeName(path), out = std::move(output),
                 done = std::move(finished)]() mutable {
        // run() takes the output by value, so the output is destroyed before waiters are released.
        // The callback object and the worker's share of the sounding go only after the count has
        // dropped.
        sounding->run(name, std::move(out), done);
        sounding->markFinished();
        countWorker(-1);
    }).detach();
    return sounding;
}

void Sounding::run(const QByteArray& path, std::unique_ptr<SoundOutput> output, const Finished& finished) {
    SoundingEnd end;
    end.serial = serial_;
    // Only an output that opened has anything of the server's to tell.
    const SoundOutput* opened = nullptr;
    double seconds = 0;
    // Every way out of run() passes through here once, while the output is still alive to be asked
    // for its facts.
    auto report = [&](Notify notify, com::Status status = {}) {
        end.notify = notify;
        end.status = std::move(status);
        end.position = position_;
        if (opened) {
            end.sink = opened->facts();
            end.sink.seconds = seconds;
        }
        if (finished)
            finished(end);
    };

    SoundFile file(path);
    if (!file.isOpen())
        return report(
            Notify::Failure,
            com::Error{errc::FileUnreadable, QStringLiteral("cannot read the sound file: ") + file.error()});
    const SF_INFO& info = file.info();
    // A start at or past the end succeeds without opening the output: with 8000 frames, starting
    // at 8000 reports 8000 at once.
    if (position_ >= info.frames)
        return report(Notify::Successful);
    if (position_ > 0 && !file.seek(position_))
        return report(Notify::Failure,
                      com::Error{errc::FileUnreadable, QStringLiteral("cannot seek in the sound file")});
    if (cancelled_)
        return report(Notify::Aborted);

    if (!output)
        return report(Notify::Failure, com::Error{errc::NoSoundServer, QStringLiteral("no sound output")});
    const QString streamName = QFileInfo(QFile::decodeName(path)).fileName();
    if (com::Status status = output->open(info.samplerate, info.channels, streamName); !status)
        return report(Notify::Failure, std::move(status));
    opened = output.get();
    seconds = double(info.frames - position_) / double(info.samplerate);

    // About 20 ms a write: small enough to notice a cancel promptly.
    const qint64 chunk = std::max<qint64>(256, info.samplerate / 50);
    std::vector<float> buffer(static_cast<size_t>(chunk * info.channels));
    while (!cancelled_) {
        const qint64 got = file.read(buffer.data(), chunk);
        if (got <= 0)
            break;
        if (com::Status written = output->write(buffer.data(), got); !written)
            return report(Notify::Failure, std::move(written));
        // Advanced only once the output has taken the frames, so after a cancel it may include
        // frames that were dropped unheard.
        position_ += got;
    }
    // Tested again because the loop also ends at the end of the file: a cancel that came with the
    // last chunk must discard, not wait in drain().
    if (cancelled_) {
        output->discard();
        return report(Notify::Aborted);
    }
    output->drain();
    report(Notify::Successful);
}

void Sounding::markFinished() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

bool Sounding::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool Sounding::waitFinished(int ms) const {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping, so a worker already done gives true at once, even
    // with 0 ms.
    return finishedChanged_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; });
}

int activeSoundings() {
    std::lock_guard lock(census().mutex);
    return census().running;
}

bool waitForNoSoundings(int ms) {
    Census& c = census();
    std::unique_lock lock(c.mutex);
    return c.changed.wait_for(lock, std::chrono::milliseconds(ms), [&c] { return c.running == 0; });
}

} // namespace platform::mci
