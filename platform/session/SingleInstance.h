#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace platform::session {

// One running copy of a program in the user's session. The first copy holds a
// lock in the user's private runtime folder and listens on a socket beside
// it; a later copy finds the lock taken and asks the first, over the socket,
// to show itself or to carry out its request (its command line), and waits
// for the answer. The kernel drops the lock with the process that held it, so
// what a killed copy leaves behind never keeps the next one from starting.
// The folder must be the user's own and closed to everyone else: nobody else
// can then take the names first, nor connect to drive the program.
//
// The running copy hears a few later starts at a time, each for a short
// while: connections that say nothing cost it a bounded number of
// descriptors, and when the process has none left it stops accepting for a
// while rather than being woken again at once for the same waiting start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,   // this copy runs; showRequested and the answerer hear later starts
        Handed,  // another copy runs and has shown itself or carried out the request
        Alone,   // no private folder to meet in: this copy runs without looking
        Failed,  // another copy holds the lock but did not answer in time
        Refused, // another copy runs and did not carry out the request
    };
    struct Claim {
        Outcome outcome;
        QString detail; // why Alone, Failed or Refused; what Handed did with a request
    };

    // The running copy's answer to a request: carried out or not, and its
    // words for the later start.
    struct Answer {
        bool done = false;
        QString words;
    };
    using Answerer = std::function<Answer(const QStringList& request)>;

    struct Limits {
        // Later starts heard at once; the rest wait in the socket's queue.
        int visitsAtOnce = 4;
        // How long a later start has to send its line once it is heard.
        std::chrono::milliseconds lineWithin = std::chrono::seconds(1);
        // How long accepting rests when the process is out of descriptors.
        std::chrono::milliseconds restWhenExhausted = std::chrono::seconds(1);
    };

    // The longest request a later start hands over, encoded, and the most
    // words it may have.
    static constexpr int kRequestBytes = 1024;
    static constexpr int kRequestWords = 16;

    // `folder`: normally runtimeFolder(); `name`: the program's, for the files.
    SingleInstance(QString folder, QString name, QObject* parent = nullptr);
    SingleInstance(QString folder, QString name, Limits limits, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the program's place once. `answerWithin` bounds how long a later
    // copy waits for the running one (which may itself be starting) to
    // answer. With an empty `request` the running copy shows itself;
    // otherwise its answerer is given the request (the later start's
    // arguments), and the claim is Handed or Refused as it answers, with its
    // words. A request too long to hand over is Refused here.
    Claim claim(std::chrono::milliseconds answerWithin = std::chrono::seconds(5),
                const QStringList& request = {});

    // Who answers the requests of later starts; without one they are refused.
    void answerRequestsWith(Answerer answerer) { answerer_ = std::move(answerer); }

    // Later starts being heard now.
    int visits() const { return visits_; }

    // XDG_RUNTIME_DIR, or empty when it is not set.
    static QString runtimeFolder();

signals:
    // A later start asked this copy to show itself.
    void showRequested();

private:
    QString socketPath() const;
    Claim listen();
    void acceptSome();
    void serve(int peer);
    void resume();
    QByteArray reply(const QByteArray& line);
    Claim handOver(std::chrono::milliseconds answerWithin, const QStringList& request) const;

    QString folder_;
    QString name_;
    Limits limits_;
    int lock_ = -1;
    // A Unix socket of its own rather than Qt's local sockets, which would
    // map Qt Network and what it links for one line a start.
    int listener_ = -1;
    QSocketNotifier* incoming_ = nullptr;
    QTimer* rest_ = nullptr;
    int visits_ = 0;
    Answerer answerer_;
};

// Seam: shows `spy` every attempt of the running copy to accept a later
// start: the descriptor it got (negative on failure) and errno. Replaces
// nothing. Empty stops it.
void setAcceptSpy(std::function<void(int peer, int error)> spy);

} // namespace platform::session
