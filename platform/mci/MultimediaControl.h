#pragma once

#include "platform/com/Result.h"
#include "platform/mci/ErrorNumbers.h"
#include "platform/mci/Player.h"
#include "platform/mci/Sounding.h"

#include <QWidget>
#include <memory>

namespace platform {

namespace mci {
struct Link;
} // namespace mci

// The multimedia control: a player for wave files, driven by setting its file
// name, device type ("waveaudio") and a command: "open", "play", "stop",
// "pause", "prev" (back to the start), "next" (to the end) and "close". A file
// name is relative to the working folder at the time of "open". Every command
// returns at once: the sound is decoded and played on a worker thread, so
// nothing here waits for the sound server, even a missing or hung one. A
// failed command leaves its error to be read and changes nothing else.
class MultimediaControl : public QWidget, public mci::Player {
    Q_OBJECT
public:
    explicit MultimediaControl(QWidget* parent = nullptr, const QString& name = {});
    ~MultimediaControl() override;

    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) override { fileName_ = name; }
    QString deviceType() const { return deviceType_; }
    void setDeviceType(const QString& type) override { deviceType_ = type; }
    QString command() const { return command_; }
    void setCommand(const QString& command) override;

    // "not open", "stopped" or "playing".
    QString mode() const;
    // What went wrong with the last command (a number from mci::errc and the
    // system's words), or success.
    const com::Status& status() const { return status_; }
    // What the sound server told of the sounding whose end `done` is telling:
    // the sink it went to and how it played (unknown where it never got there).
    const mci::SinkFacts& sinkFacts() const { return sinkFacts_; }

signals:
    // A sounding ended: 1 played to its end, 4 stopped, 8 failed.
    void done(int notifyCode);

private:
    void open();
    void close();
    void play();
    void stop();
    void seek(qint64 frame);
    void fail(int number, const QString& message);
    void soundingEnded(const mci::SoundingEnd& end);

    QString fileName_;
    QString deviceType_;
    QString command_;
    QString openPath_; // empty while nothing is open
    qint64 position_ = 0;
    std::shared_ptr<mci::Sounding> sounding_;
    com::Status status_;
    mci::SinkFacts sinkFacts_;
    std::shared_ptr<mci::Link> link_;
};

} // namespace platform
