#pragma once

#include "platform/mci/SoundOutput.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::mci {

// How a sounding ended, as the player reports it to its host.
enum class Notify { Successful = 1, Superseded = 2, Aborted = 4, Failure = 8 };

struct SoundingEnd {
    Notify notify = Notify::Successful;
    // An error, numbered from mci::errc, exactly when notify is Failure.
    com::Status status;
    // The frame the file was read up to.
    qint64 position = 0;
    // Which sounding ended: serial numbers are never reused in a process.
    quint64 serial = 0;
    // What the sound server told of where the sound went and how it played.
    SinkFacts sink;
};

// One playing of a sound file on a worker thread of its own: the file is
// decoded there (any format the decoder knows: 8 to 32-bit integer and float
// PCM WAV, mono or more channels, any rate) and written to an output. start()
// returns at once; nothing the worker does can hold up the caller's thread.
class Sounding {
public:
    // Called once on the worker thread when the sounding ends, however it ends.
    using Finished = std::function<void(const SoundingEnd&)>;

    static std::shared_ptr<Sounding> start(const QString& path, qint64 fromFrame,
                                           std::unique_ptr<SoundOutput> output, Finished finished);

    // Asks the worker to stop soon and drop what is queued; never waits.
    void cancel() { cancelled_ = true; }
    qint64 position() const { return position_; }
    quint64 serial() const { return serial_; }
    bool isFinished() const;
    // Waits at most `ms` for the worker to finish; true when it has.
    bool waitFinished(int ms) const;

    explicit Sounding(qint64 fromFrame);

private:
    void run(const QByteArray& path, std::unique_ptr<SoundOutput> output, const Finished& finished);
    void markFinished();

    std::atomic<bool> cancelled_{false};
    std::atomic<qint64> position_;
    const quint64 serial_;
    mutable std::mutex mutex_;
    mutable std::condition_variable finishedChanged_;
    bool finished_ = false;
};

// Soundings whose workers are still running, in the whole process.
int activeSoundings();
// Waits at most `ms` until no worker is running; true when none is.
bool waitForNoSoundings(int ms);

} // namespace platform::mci
