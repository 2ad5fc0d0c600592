#include "platform/mci/MultimediaControl.h"

#include <QDir>
#include <QFileInfo>
#include <limits>
#include <mutex>

namespace platform {

namespace mci {
// The way back from a worker to the control: cleared when the control goes,
// so a late end of a sounding reaches nothing.
struct Link {
    std::mutex mutex;
    MultimediaControl* control = nullptr;
};
} // namespace mci

namespace {
constexpr int kWaitOnDestroyMs = 300;
}

MultimediaControl::MultimediaControl(QWidget* parent, const QString& name)
    : QWidget(parent), link_(std::make_shared<mci::Link>()) {
    setObjectName(name);
    // A player with no face: it never shows, whatever its container does.
    setVisible(false);
    link_->control = this;
}

MultimediaControl::~MultimediaControl() {
    {
        std::lock_guard lock(link_->mutex);
        link_->control = nullptr;
    }
    if (sounding_) {
        sounding_->cancel();
        // A cancelled worker ends within one short write; a hung sound server
        // is not worth holding the window's unload for.
        sounding_->waitFinished(kWaitOnDestroyMs);
    }
}

QString MultimediaControl::mode() const {
    if (openPath_.isEmpty())
        return QStringLiteral("not open");
    return sounding_ ? QStringLiteral("playing") : QStringLiteral("stopped");
}

void MultimediaControl::setCommand(const QString& command) {
    command_ = command;
    status_ = {};
    const QString verb = command.trimmed().toLower();
    if (verb == QLatin1String("open"))
        return open();
    if (verb == QLatin1String("close"))
        return close();
    const bool play = verb == QLatin1String("play");
    const bool stop = verb == QLatin1String("stop") || verb == QLatin1String("pause");
    const bool prev = verb == QLatin1String("prev");
    const bool next = verb == QLatin1String("next");
    if (!play && !stop && !prev && !next)
        return fail(mci::errc::UnsupportedCommand, QStringLiteral("unsupported command: %1").arg(command));
    if (openPath_.isEmpty())
        return fail(mci::errc::NotOpen, QStringLiteral("the device is not open"));
    if (play)
        this->play();
    else if (stop)
        this->stop();
    else
        seek(prev ? 0 : std::numeric_limits<qint64>::max());
}

void MultimediaControl::open() {
    const QString type = deviceType_.trimmed();
    if (!type.isEmpty() && type.compare(QLatin1String("waveaudio"), Qt::CaseInsensitive) != 0)
        return fail(mci::errc::UnknownDevice, QStringLiteral("unknown device type: %1").arg(deviceType_));
    // Opening anew closes what was open, as a second bell does to the first.
    close();
    const QString path = QDir::current().absoluteFilePath(fileName_);
    if (fileName_.isEmpty() || !QFileInfo(path).isFile())
        return fail(mci::errc::FileNotFound, QStringLiteral("no such file: %1").arg(path));
    openPath_ = path;
    position_ = 0;
}

void MultimediaControl::close() {
    stop();
    openPath_.clear();
    position_ = 0;
}

void MultimediaControl::play() {
    if (sounding_)
        return; // already playing from where it is
    std::weak_ptr<mci::Link> link = link_;
    sounding_ =
        mci::Sounding::start(openPath_, position_, mci::makeOutput(), [link](const mci::SoundingEnd& end) {
            // On the worker thread: hand the end over to the control's thread.
            auto shared = link.lock();
            if (!shared)
                return;
            std::lock_guard lock(shared->mutex);
            if (MultimediaControl* control = shared->control) {
                QMetaObject::invokeMethod(
                    control, [control, end] { control->soundingEnded(end); }, Qt::QueuedConnection);
            }
        });
}

void MultimediaControl::stop() {
    if (!sounding_)
        return;
    sounding_->cancel();
    position_ = sounding_->position();
    sounding_.reset();
}

void MultimediaControl::seek(qint64 frame) {
    stop();
    position_ = frame;
}

void MultimediaControl::fail(int number, const QString& message) {
    status_ = com::Error{number, message};
}

void MultimediaControl::soundingEnded(const mci::SoundingEnd& end) {
    // A sounding that a later command stopped or replaced changes nothing.
    if (sounding_ && sounding_->serial() == end.serial) {
        position_ = end.position;
        sounding_.reset();
        if (end.notify == mci::Notify::Failure)
            fail(mci::errc::CannotPlay, end.status.error().description);
    }
    sinkFacts_ = end.sink;
    emit done(static_cast<int>(end.notify));
}

} // namespace platform
