#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QSocketNotifier;

namespace platform::session {

// One running copy of a program in the user's session. The first copy holds a
// lock in the user's private runtime folder and listens on a socket beside
// it; a later copy finds the lock taken and asks the first, over the socket,
// to show itself. The kernel drops the lock with the process that held it, so
// what a killed copy leaves behind never keeps the next one from starting.
// The folder must be the user's own and closed to everyone else: nobody else
// can then take the names first, nor connect to drive the program.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,  // this copy runs; showRequested reports later starts
        Handed, // another copy runs and has shown itself; this one should end
        Alone,  // no private folder to meet in: this copy runs without looking
        Failed, // another copy holds the lock but did not answer in time
    };
    struct Claim {
        Outcome outcome;
        QString detail; // why Alone or Failed
    };

    // `folder`: normally runtimeFolder(); `name`: the program's, for the files.
    SingleInstance(QString folder, QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the program's place once. `answerWithin` bounds how long a later
    // copy waits for the running one (which may itself be starting) to answer.
    Claim claim(std::chrono::milliseconds answerWithin = std::chrono::seconds(5));

    // XDG_RUNTIME_DIR, or empty when it is not set.
    static QString runtimeFolder();

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    QString socketPath() const;
    Claim listen();
    void serve(int peer);
    Claim handOver(std::chrono::milliseconds answerWithin) const;

    QString folder_;
    QString name_;
    int lock_ = -1;
    // A Unix socket of its own rather than Qt's local sockets, which would
    // map Qt Network and what it links for one line a start.
    int listener_ = -1;
    QSocketNotifier* incoming_ = nullptr;
};

} // namespace platform::session
