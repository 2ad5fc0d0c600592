#include "platform/mci/MultimediaControl.h"
#include "platform/mci/SoundOutput.h"
#include "platform/mci/Sounding.h"
#include "tests/platform/mci/ToneFile.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using platform::MultimediaControl;
namespace errc = platform::mci::errc;
using platform::mci::SoundOutput;

namespace {

// How long a command that returns "at once" may take: a thread's start is
// several times slower under ThreadSanitizer, a wait for the sound server
// would take seconds either way.
#ifdef __SANITIZE_THREAD__
constexpr qint64 kAtOnceMs = 500;
#else
constexpr qint64 kAtOnceMs = 50;
#endif

// What the outputs of a test received, one stream per sounding.
struct Heard {
    struct Stream {
        int rate = 0;
        int channels = 0;
        std::vector<float> samples;
        bool drained = false;
        bool discarded = false;
    };

    std::mutex mutex;
    std::condition_variable opened;
    std::vector<Stream> streams;
    // While false, open() waits: a sound server that does not answer.
    bool answering = true;
    // How long each write takes, as a device playing in real time would.
    int writeMs = 0;
    // An error number from mci::errc for open() or write() to fail with; 0: they work.
    int openFails = 0;
    int writeFails = 0;
    // What each output says the server told of it.
    platform::mci::SinkFacts facts;

    Stream stream(size_t i) {
        std::lock_guard lock(mutex);
        return streams.at(i);
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return streams.size();
    }
    void answer() {
        {
            std::lock_guard lock(mutex);
            answering = true;
        }
        opened.notify_all();
    }
};

class CaptureOutput final : public SoundOutput {
public:
    explicit CaptureOutput(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}

    platform::com::Status open(int rate, int channels, const QString&) override {
        std::unique_lock lock(heard_->mutex);
        heard_->opened.wait(lock, [this] { return heard_->answering; });
        if (heard_->openFails)
            return platform::com::Error{heard_->openFails, QStringLiteral("the output would not open")};
        index_ = heard_->streams.size();
        heard_->streams.push_back({rate, channels, {}, false, false});
        return {};
    }
    platform::com::Status write(const float* frames, qint64 count) override {
        if (heard_->writeMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(heard_->writeMs));
        std::lock_guard lock(heard_->mutex);
        if (heard_->writeFails)
            return platform::com::Error{heard_->writeFails, QStringLiteral("the output stopped")};
        auto& s = heard_->streams[index_].samples;
        s.insert(s.end(), frames, frames + count * heard_->streams[index_].channels);
        return {};
    }
    void drain() override {
        std::lock_guard lock(heard_->mutex);
        heard_->streams[index_].drained = true;
    }
    void discard() override {
        std::lock_guard lock(heard_->mutex);
        heard_->streams[index_].discarded = true;
    }
    platform::mci::SinkFacts facts() const override {
        std::lock_guard lock(heard_->mutex);
        return heard_->facts;
    }

private:
    std::shared_ptr<Heard> heard_;
    size_t index_ = 0;
};

void soundAsABell(MultimediaControl& player, const QString& file) {
    player.setFileName(file);
    player.setDeviceType(QStringLiteral("waveaudio"));
    player.setCommand(QStringLiteral("prev"));
    player.setCommand(QStringLiteral("open"));
    player.setCommand(QStringLiteral("play"));
}

} // namespace

class MciTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        heard_ = std::make_shared<Heard>();
        platform::mci::setOutputFactory([heard = heard_] { return std::make_unique<CaptureOutput>(heard); });
    }

    void cleanup() {
        heard_->answer();
        QVERIFY(platform::mci::waitForNoSoundings(5000));
        platform::mci::setOutputFactory({});
        QDir::setCurrent(previous_);
    }

    // Any PCM WAV a school may drop in comes out at its own rate and channel
    // count, sample for sample.
    void playsEveryCommonWaveFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("8-bit mono 8000") << "u8" << 8000 << 1 << 1.0 / 64;
        QTest::newRow("16-bit stereo 44100") << "s16" << 44100 << 2 << 1.0 / 8192;
        QTest::newRow("16-bit mono 22050") << "s16" << 22050 << 1 << 1.0 / 8192;
        QTest::newRow("24-bit mono 96000") << "s24" << 96000 << 1 << 1e-5;
        QTest::newRow("32-bit stereo 48000") << "s32" << 48000 << 2 << 1e-5;
        QTest::newRow("float mono 11025") << "f32" << 11025 << 1 << 1e-6;
        QTest::newRow("float stereo 32000") << "f32" << 32000 << 2 << 1e-6;
    }

    void playsEveryCommonWaveFormat() {
        QFETCH(QString, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(double, tolerance);
        QVERIFY(belvor::test::writeTone(QStringLiteral("tone.wav"), rate, channels, format, 440.0, 0.25));

        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, QStringLiteral("tone.wav"));
        QVERIFY(player.status().ok());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), 1);

        const Heard::Stream s = heard_->stream(0);
        QCOMPARE(s.rate, rate);
        QCOMPARE(s.channels, channels);
        QVERIFY(s.drained);
        const qint64 frames = qint64(s.samples.size()) / channels;
        QCOMPARE(frames, qint64(0.25 * rate));
        for (qint64 i = 0; i < frames; i += 97) {
            for (int c = 0; c < channels; ++c)
                QVERIFY2(std::abs(s.samples[size_t(i * channels + c)] -
                                  belvor::test::toneSample(rate, 440.0, i)) <= tolerance,
                         qPrintable(QStringLiteral("frame %1 channel %2").arg(i).arg(c)));
        }
        QCOMPARE(player.mode(), QStringLiteral("stopped"));
    }

    // What the server told of a sounding reaches the player's host with its
    // end, however it ended: played out, or failed after the stream began.
    void theServersFactsComeWithTheEnd_data() {
        QTest::addColumn<int>("writeFails");
        QTest::addColumn<int>("notify");
        QTest::newRow("played") << 0 << 1;
        QTest::newRow("stream killed") << int(errc::SoundServerLost) << 8;
    }
    void theServersFactsComeWithTheEnd() {
        QFETCH(int, writeFails);
        QFETCH(int, notify);
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("tone.wav"), 8000, 1, QStringLiteral("s16"), 440.0, 0.1));
        heard_->writeFails = writeFails;
        heard_->facts.connected = heard_->facts.sinkKnown = true;
        heard_->facts.sink = QStringLiteral("speakers");
        heard_->facts.muted = true;
        heard_->facts.cutShort = writeFails != 0;

        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, QStringLiteral("tone.wav"));
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), notify);
        QCOMPARE(player.sinkFacts().sink, QStringLiteral("speakers"));
        QVERIFY(player.sinkFacts().muted);
        QCOMPARE(player.sinkFacts().cutShort, writeFails != 0);
        // The sound's whole length, however much of it the output took.
        QVERIFY(qAbs(player.sinkFacts().seconds - 0.1) < 1e-9);

        // A sounding that never reached an output tells nothing.
        heard_->openFails = errc::NoSoundServer;
        soundAsABell(player, QStringLiteral("tone.wav"));
        QVERIFY(done.wait(5000));
        QVERIFY(!player.sinkFacts().connected);
    }

    // Each command fails alone, leaving its error to be read; nothing is
    // heard from a failed one and the next good sounding plays.
    void failedCommandsAreValuesAndChangeNothingElse_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("error");
        QTest::newRow("missing file") << "none.wav"
                                      << "waveaudio"
                                      << "open" << errc::FileNotFound;
        QTest::newRow("empty name") << ""
                                    << "waveaudio"
                                    << "open" << errc::FileNotFound;
        QTest::newRow("other device") << "tone.wav"
                                      << "cdaudio"
                                      << "open" << errc::UnknownDevice;
        QTest::newRow("play before open") << "tone.wav"
                                          << "waveaudio"
                                          << "play" << errc::NotOpen;
        QTest::newRow("prev before open") << "tone.wav"
                                          << "waveaudio"
                                          << "prev" << errc::NotOpen;
        QTest::newRow("unknown command") << "tone.wav"
                                         << "waveaudio"
                                         << "record" << errc::UnsupportedCommand;
    }

    void failedCommandsAreValuesAndChangeNothingElse() {
        QFETCH(QString, file);
        QFETCH(QString, device);
        QFETCH(QString, command);
        QFETCH(int, error);
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("tone.wav"), 8000, 1, QStringLiteral("s16"), 440.0, 0.1));
        MultimediaControl player;
        player.setFileName(file);
        player.setDeviceType(device);
        player.setCommand(command);
        QCOMPARE(player.status().number(), error);
        QVERIFY(!player.status().error().description.isEmpty());
        QCOMPARE(player.mode(), QStringLiteral("not open"));
        player.setCommand(QStringLiteral("play"));
        QCOMPARE(heard_->count(), size_t(0));

        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, QStringLiteral("tone.wav"));
        QVERIFY(player.status().ok());
        QVERIFY(done.wait(5000));
        QCOMPARE(heard_->count(), size_t(1));
    }

    // A file that is not sound is found out on the worker: the end is
    // reported as a failure, nothing reaches the output, and the player
    // stays usable.
    void corruptFileFailsQuietly_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a sound at all, only words");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut short") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    }

    void corruptFileFailsQuietly() {
        QFETCH(QByteArray, content);
        QFile bad(QStringLiteral("bad.wav"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
        bad.close();
        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, QStringLiteral("bad.wav"));
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), 8);
        QCOMPARE(player.status().number(), errc::CannotPlay);
        QCOMPARE(heard_->count(), size_t(0));
    }

    // Why a sounding failed comes up with its number and words, from the
    // decoder or from the output, while connecting or while playing; the
    // player tells its host CannotPlay with the same words.
    void soundingsSayWhyTheyFailed_data() {
        QTest::addColumn<QByteArray>("content"); // empty: a tone that decodes
        QTest::addColumn<int>("openFails");
        QTest::addColumn<int>("writeFails");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("said");
        QTest::newRow("not sound") << QByteArray("only words") << 0 << 0 << errc::FileUnreadable
                                   << "cannot read the sound file";
        QTest::newRow("no server") << QByteArray() << errc::NoSoundServer << 0 << errc::NoSoundServer
                                   << "the output would not open";
        QTest::newRow("server lost") << QByteArray() << 0 << errc::SoundServerLost << errc::SoundServerLost
                                     << "the output stopped";
    }
    void soundingsSayWhyTheyFailed() {
        QFETCH(QByteArray, content);
        QFETCH(int, openFails);
        QFETCH(int, writeFails);
        QFETCH(int, number);
        QFETCH(QString, said);
        const QString file = QStringLiteral("bell.wav");
        if (content.isEmpty()) {
            QVERIFY(belvor::test::writeTone(file, 8000, 1, QStringLiteral("s16"), 440.0, 0.1));
        } else {
            QFile bad(file);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(content);
        }
        heard_->openFails = openFails;
        heard_->writeFails = writeFails;

        std::mutex mutex;
        std::optional<platform::mci::SoundingEnd> ended;
        platform::mci::Sounding::start(file, 0, std::make_unique<CaptureOutput>(heard_),
                                       [&](const platform::mci::SoundingEnd& end) {
                                           std::lock_guard lock(mutex);
                                           ended = end;
                                       });
        QVERIFY(platform::mci::waitForNoSoundings(5000));
        {
            std::lock_guard lock(mutex);
            QVERIFY(ended.has_value());
            QCOMPARE(ended->notify, platform::mci::Notify::Failure);
            QCOMPARE(ended->status.number(), number);
            QVERIFY2(ended->status.error().description.contains(said),
                     qPrintable(ended->status.error().description));
        }

        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, file);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), 8);
        QCOMPARE(player.status().number(), errc::CannotPlay);
        QVERIFY2(player.status().error().description.contains(said),
                 qPrintable(player.status().error().description));
    }

    // The second of two bells in one minute takes the player over: the first
    // is cut and dropped, the second plays from its start to its end.
    void aLaterBellReplacesTheOneStillPlaying() {
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("long.wav"), 8000, 1, QStringLiteral("s16"), 300.0, 30.0));
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("short.wav"), 8000, 1, QStringLiteral("s16"), 600.0, 0.2));
        heard_->answering = false;
        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, QStringLiteral("long.wav"));
        QCOMPARE(player.mode(), QStringLiteral("playing"));
        soundAsABell(player, QStringLiteral("short.wav"));
        heard_->answer();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 5000);
        QCOMPARE(done.at(0).first().toInt() + done.at(1).first().toInt(), 4 + 1);
        // One stream played the short tone whole; the cut one, if it reached
        // the output at all, was dropped from it.
        int played = 0;
        for (size_t i = 0; i < heard_->count(); ++i) {
            const Heard::Stream s = heard_->stream(i);
            if (s.drained) {
                ++played;
                QCOMPARE(s.samples.size(), size_t(1600));
            } else {
                QVERIFY(s.discarded);
            }
        }
        QCOMPARE(played, 1);
    }

    // "stop" keeps the place (to within one short write) and "play" goes on
    // from it; "next" goes to the end.
    void stopKeepsThePlaceAndPrevGoesBack() {
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("tone.wav"), 8000, 1, QStringLiteral("s16"), 440.0, 60.0));
        heard_->writeMs = 1;
        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        soundAsABell(player, QStringLiteral("tone.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(heard_->count() == 1 && !heard_->stream(0).samples.empty(), 5000);
        player.setCommand(QStringLiteral("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        const size_t first = heard_->stream(0).samples.size();
        player.setCommand(QStringLiteral("play"));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 10000);
        QCOMPARE(done.at(1).first().toInt(), 1);
        const size_t total = first + heard_->stream(1).samples.size();
        QVERIFY2(total >= 480000 && total <= 480000 + 256, qPrintable(QString::number(total)));
        player.setCommand(QStringLiteral("prev"));
        player.setCommand(QStringLiteral("next"));
        player.setCommand(QStringLiteral("play"));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 3, 5000);
        QCOMPARE(heard_->count(), size_t(2)); // nothing is left to play from the end
    }

    // Setting the commands returns at once even while the sound server does
    // not answer, and the event loop keeps turning.
    void commandsNeverWaitForTheSoundServer() {
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("tone.wav"), 8000, 1, QStringLiteral("s16"), 440.0, 0.1));
        heard_->answering = false;
        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        QElapsedTimer took;
        took.start();
        soundAsABell(player, QStringLiteral("tone.wav"));
        QVERIFY2(took.elapsed() < kAtOnceMs, qPrintable(QString::number(took.elapsed())));
        int turns = 0;
        QTimer beat;
        connect(&beat, &QTimer::timeout, [&turns] { ++turns; });
        beat.start(5);
        QTRY_VERIFY(turns >= 10);
        QCOMPARE(done.size(), 0);
        heard_->answer();
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), 1);
    }

    // With no sound server at all, a sounding ends as a failure, soon, and
    // the player takes the next one.
    void noSoundServerIsSilentAndQuick() {
        platform::mci::setOutputFactory({});
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir_.filePath(QStringLiteral("no-server"))));
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("tone.wav"), 8000, 1, QStringLiteral("s16"), 440.0, 0.1));
        MultimediaControl player;
        QSignalSpy done(&player, &MultimediaControl::done);
        for (int round = 1; round <= 2; ++round) {
            QElapsedTimer took;
            took.start();
            soundAsABell(player, QStringLiteral("tone.wav"));
            QVERIFY(took.elapsed() < kAtOnceMs);
            QVERIFY(done.wait(5000));
            QCOMPARE(done.last().first().toInt(), 8);
            QCOMPARE(player.status().number(), errc::CannotPlay);
        }
        if (saved.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved);
    }

    // A window unloading while its bell waits for a hung sound server takes
    // the player with it without hanging; the worker ends by itself later,
    // drops its sound and reports to nobody.
    void destroyingThePlayerWhileTheServerHangs() {
        QVERIFY(
            belvor::test::writeTone(QStringLiteral("tone.wav"), 8000, 1, QStringLiteral("s16"), 440.0, 30.0));
        heard_->answering = false;
        QElapsedTimer took;
        {
            MultimediaControl player;
            soundAsABell(player, QStringLiteral("tone.wav"));
            took.start();
        }
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        heard_->answer();
        QVERIFY(platform::mci::waitForNoSoundings(5000));
        QCoreApplication::processEvents();
        // Cancelled before or after the server answered: nothing was heard.
        QVERIFY(heard_->count() <= 1);
        if (heard_->count() == 1)
            QVERIFY(heard_->stream(0).discarded && heard_->stream(0).samples.empty());
    }

private:
    QTemporaryDir dir_;
    QString previous_;
    std::shared_ptr<Heard> heard_;
};

QTEST_MAIN(MciTest)
#include "test_mci.moc"
