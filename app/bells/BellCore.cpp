#include "app/bells/BellCore.h"

#include "app/bells/StoreMessages.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/UiTimer.h"

#include <QEvent>
#include <QLineEdit>

namespace belvor {

namespace {
// The player's notify codes (see MultimediaControl::done).
constexpr int kAborted = 4;
constexpr int kFailure = 8;

QString joined(const QString& a, const QString& b, const QString& between) {
    return a.isEmpty() ? b : b.isEmpty() ? a : a + between + b;
}
} // namespace

BellCore::BellCore(QWidget* window, const Fields& fields, platform::MultimediaControl* ownPlayer)
    : QObject(window), own_(ownPlayer), player_(ownPlayer),
      checks_(
          window, [this](int bell) { return time(bell); },
          [this]() -> platform::mci::Player& { return player(); }) {
    for (const Bell& bell : bells::kTable) {
        QLineEdit* field = fields.at(size_t(bell.number - 1));
        fields_.at(size_t(bell.number - 1)) = field;
        times_.at(size_t(bell.number - 1)) = field->text();
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, n = bell.number] { emit typed(n); });
        connect(field, &QLineEdit::editingFinished, this, [this, n = bell.number] { editingFinished(n); });
    }
    checks_.onSounded([this](int bell) { bellSounded(bell); });
    checks_.onPassed([this](const BellChecks::Passed& passed) {
        if (passed.sounded)
            emit soundedLate(passed.bell, passed.minute, passed.secondsAfter);
        else
            emit missed(passed.bell, passed.minute, passed.secondsAfter);
    });
    connect(ownPlayer, &platform::MultimediaControl::done, this, &BellCore::soundingDone);
    connect(platform::program::lifetime(), &platform::program::Lifetime::ending, this, &BellCore::finish);
}

void BellCore::run(Timetable timetable, Arming how) {
    writeWaiting(kQuickPatienceMs);
    emit running(timetable);
    arm(timetable, how);
}

void BellCore::arm(Timetable timetable, Arming how) {
    checks_.arm(timetable);
    emit armed(timetable, how == Arming::Unattended);
    remark();
}

void BellCore::silence(Timetable timetable, const QString& why) {
    for (const Bell& bell : bells::of(timetable))
        timer(bell.number)->setEnabled(false);
    emit silenced(timetable, why);
    remark();
}

QString BellCore::time(int bell) const {
    const QLineEdit* field = fields_.at(size_t(bell - 1));
    return field ? field->text() : QString();
}

void BellCore::showTime(int bell, const QString& value) {
    QLineEdit* field = fields_.at(size_t(bell - 1));
    // The data control behind the field writes the new text into the store.
    // Not an edit here: whoever brought it tells of it.
    if (field && field->text() != value) {
        field->setText(value);
        times_.at(size_t(bell - 1)) = value;
    }
    remark();
}

void BellCore::writeWaiting(int patienceMs) const {
    if (store_.writeWaiting)
        store_.writeWaiting(patienceMs);
}

void BellCore::timeStored(const QObject* field) {
    if (const int bell = bellOf(field); bell != 0 && untold_.at(size_t(bell - 1)))
        record(bell);
}

void BellCore::timesRead() {
    for (const Bell& bell : bells::kTable) {
        const size_t i = size_t(bell.number - 1);
        // A change not yet stored, or not yet told, keeps its time before.
        if (fields_.at(i) && !untold_.at(i) && (!store_.holds || store_.holds(bell.number)))
            times_.at(i) = fields_.at(i)->text();
    }
}

void BellCore::finish() {
    writeWaiting(kEndingPatienceMs);
    for (const Bell& bell : bells::kTable) {
        const size_t i = size_t(bell.number - 1);
        const QString now = time(bell.number);
        if (!fields_.at(i) || now == times_.at(i))
            continue;
        if (store_.holds && !store_.holds(bell.number)) {
            untold_.at(i) = false;
            // Once for each text, should the end come twice (the program's,
            // then the window's).
            if (std::exchange(unsavedTold_.at(i), now) != now)
                emit timeUnsaved(bell.number, times_.at(i), now);
            continue;
        }
        record(bell.number);
    }
}

void BellCore::setStoreRemark(const QString& brief, const QString& detail) {
    storeBrief_ = brief;
    storeDetail_ = detail;
    const auto [bellsBrief, bellsDetail] =
        bells::unringableWords(unringable_, [this](int bell) { return time(bell); });
    emit storeRemarked(joined(storeBrief_, bellsBrief, QStringLiteral(" — ")),
                       joined(storeDetail_, bellsDetail, QStringLiteral("\n")));
}

QList<int> BellCore::unringable() const {
    QList<int> bells;
    for (const Bell& bell : bells::kTable) {
        const QString text = time(bell.number);
        if (timer(bell.number)->isEnabled() && !text.isEmpty() && !BellChecks::canRing(text))
            bells << bell.number;
    }
    return bells;
}

void BellCore::remark() {
    QList<int> now = unringable();
    if (now == unringable_)
        return;
    unringable_ = std::move(now);
    setStoreRemark(storeBrief_, storeDetail_);
}

platform::mci::Player& BellCore::player() const {
    return *player_;
}

void BellCore::setPlayer(platform::mci::Player* player) {
    player_ = player ? player : own_.data();
}

void BellCore::bellSounded(int bell) {
    emit sounded(bell);
    const QDateTime at = platform::clock().now();
    platform::MultimediaControl* own = own_.data();
    if (!own || player_ != own) {
        emit reported(bell, at, SoundOutcome::Played, QStringLiteral("on a stand-in player"), {});
        return;
    }
    // "play" with nothing open: the "open" before it found no file.
    if (!own->status().ok())
        emit reported(bell, at, SoundOutcome::FileMissing, own->fileName(), {});
    else
        playing_.enqueue({bell, at}); // the outcome comes with the end of the sounding
}

void BellCore::soundingDone(int notifyCode) {
    if (playing_.isEmpty())
        return;
    const platform::mci::SinkFacts sink = own_ ? own_->sinkFacts() : platform::mci::SinkFacts{};
    // A sounding cut short is an earlier bell that a later one replaced; any
    // other end belongs to the latest.
    if (notifyCode == kAborted) {
        const Playing cut = playing_.dequeue();
        emit reported(cut.bell, cut.at, SoundOutcome::Played, QStringLiteral("cut short by the next bell"),
                      sink);
        return;
    }
    const Playing last = playing_.takeLast();
    // A sounding the server stopped before its end failed however the player
    // saw it end; one played to its end is judged by where it went.
    if (notifyCode != kFailure || sink.cutShort) {
        const SoundOutcome outcome = bells::outcomeOfSink(sink);
        emit reported(last.bell, last.at, outcome, bells::sinkDetail(sink, outcome), sink);
        return;
    }
    // A later command may have cleared the failure before its end came.
    const QString why = own_ && !own_->status().ok() ? own_->status().error().description : QString();
    emit reported(last.bell, last.at, bells::outcomeOfError(why), why, sink);
}

void BellCore::editingFinished(int bell) {
    // At the latest when the field is left, what waits is written.
    writeWaiting(kQuickPatienceMs);
    record(bell);
}

void BellCore::record(int bell) {
    const QString now = time(bell);
    QString& before = times_.at(size_t(bell - 1));
    bool& untold = untold_.at(size_t(bell - 1));
    if (now == before) {
        untold = false;
        return;
    }
    // The journal reads a change as saved: it hears of it once it is.
    if (store_.holds && !store_.holds(bell)) {
        untold = true;
        return;
    }
    untold = false;
    const QString was = std::exchange(before, now);
    emit timeChanged(bell, was, now);
    remark();
}

int BellCore::bellOf(const QObject* field) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_.at(i) == field)
            return int(i) + 1;
    return 0;
}

bool BellCore::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    if (const int bell = bellOf(watched); bell != 0) {
        if (event->type() == QEvent::FocusIn) {
            // Edited again: the change is told as this editing ends.
            untold_.at(size_t(bell - 1)) = false;
            emit editingStarted(bell);
        } else {
            emit editingEnded(bell);
        }
    }
    return false;
}

} // namespace belvor
