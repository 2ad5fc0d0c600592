#include "platform/data/DataControl.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace platform {

namespace {
// A glyph says nothing to a screen reader: each button is named by what it
// does, in the program's language.
QToolButton* navigationButton(QWidget* parent, const QString& glyph, const QString& name,
                              const QString& says) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(says);
    // The glyphs hold no letter to set their direction; a left-to-right mark
    // keeps "|◀" from reading as "◀|" in a right-to-left program.
    button->setText(QChar(0x200E) + glyph);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}
} // namespace

DataControl::DataControl(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    first_ =
        navigationButton(this, QStringLiteral("|◀"), QStringLiteral("first"), QStringLiteral("السجل الأول"));
    previous_ = navigationButton(this, QStringLiteral("◀"), QStringLiteral("previous"),
                                 QStringLiteral("السجل السابق"));
    captionLabel_ = new QLabel(this);
    captionLabel_->setFrameShape(QFrame::Panel);
    captionLabel_->setFrameShadow(QFrame::Sunken);
    captionLabel_->setIndent(4);
    captionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captionLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    next_ =
        navigationButton(this, QStringLiteral("▶"), QStringLiteral("next"), QStringLiteral("السجل التالي"));
    last_ =
        navigationButton(this, QStringLiteral("▶|"), QStringLiteral("last"), QStringLiteral("السجل الأخير"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(first_);
    row->addWidget(previous_);
    row->addWidget(captionLabel_, 1);
    row->addWidget(next_);
    row->addWidget(last_);

    connect(first_, &QToolButton::clicked, this, &DataControl::moveFirst);
    connect(previous_, &QToolButton::clicked, this, &DataControl::movePrevious);
    connect(next_, &QToolButton::clicked, this, &DataControl::moveNext);
    connect(last_, &QToolButton::clicked, this, &DataControl::moveLast);

    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &DataControl::retry);

    // The bar reads left to right whatever the window's direction: first and
    // previous at the left, next and last at the right. Set once the parts
    // exist, so that it reaches them too.
    setLayoutDirection(Qt::LeftToRight);
}

DataControl::~DataControl() {
    // The last try at what waits; those who hear of it may be gone already.
    blockSignals(true);
    close();
}

void DataControl::setCaption(const QString& caption) {
    caption_ = caption;
    setStatus(status_);
}

void DataControl::setWording(data::StoreWording wording) {
    wording_ = std::move(wording);
    setStatus(status_);
}

data::StoreStatus DataControl::shownStatus() const {
    if (!status_.ok() || waiting_.isEmpty())
        return status_;
    if (!writeProblem_.ok())
        return writeProblem_;
    // Typed before a row could be shown: nothing was tried yet.
    return {data::Problem::WriteFailed, path(), recordSource_, QStringLiteral("no row is shown")};
}

data::StoreWords DataControl::words() const {
    const data::StoreStatus shown = shownStatus();
    return shown.ok() || !wording_ ? data::StoreWords{} : wording_(shown);
}

QString DataControl::barText() const {
    const QString brief = words().brief;
    QString text = brief.isEmpty() ? caption_ : caption_ + QStringLiteral(": ") + brief;
    if (!remark_.isEmpty())
        text += QStringLiteral(" — ") + remark_;
    return text;
}

void DataControl::setRemark(const QString& brief, const QString& detail) {
    remark_ = brief;
    remarkDetail_ = detail;
    setStatus(status_);
}

void DataControl::bind(QLineEdit* field, const QString& column) {
    const int index = static_cast<int>(bindings_.size());
    bindings_.append({field, column});
    connect(field, &QLineEdit::textChanged, this, [this, index] { fieldChanged(index); });
}

QStringList DataControl::columns() const {
    QStringList names;
    for (const Binding& b : bindings_)
        names.append(b.column);
    return names;
}

QString DataControl::path() const {
    return QDir::current().absoluteFilePath(databaseName_);
}

qint64 DataControl::currentRow() const {
    return current_ >= 0 && current_ < recordCount() ? table_.rows().at(current_) : -1;
}

data::StoreStatus DataControl::open() {
    current_ = -1;
    const data::StoreStatus status = table_.open(path(), recordSource_, columns());
    setStatus(status);
    if (!status.ok()) {
        // The fields keep what they show: the bells go on with those times.
        // Another program holding the file is waited for, on the timer.
        openWaits_ = status.problem == data::Problem::Busy;
        if (openWaits_)
            retryLater();
        return status;
    }
    const bool late = std::exchange(openWaits_, false);
    showRow(0);
    if (late)
        emit openedLate();
    writeWaiting();
    return status_;
}

data::StoreStatus DataControl::refresh() {
    // What waits goes first, so that the re-read shows it.
    (void)writeWaiting();
    if (!table_.isOpen())
        return open();
    if (table_.fileState() == data::FileState::Gone) {
        // The fields keep what they show, so that the bells keep their
        // times until the file is back.
        setStatus(table_.fileGone());
        return status_;
    }
    const qint64 shown = currentRow();
    const data::StoreStatus status = reread();
    // A failed re-read leaves the fields as they are, as a failed open does:
    // emptied, they would silence every bell.
    if (!status.ok())
        return status;
    const int again = static_cast<int>(table_.rows().indexOf(shown));
    showRow(again >= 0 ? again : 0);
    return status_;
}

data::StoreStatus DataControl::reread() {
    // A file put in place of the open one (a restored copy) is opened
    // afresh: the connection would go on with the file it opened.
    const bool same = table_.fileState() == data::FileState::Same;
    const data::StoreStatus status = same ? table_.reload() : table_.open(path(), recordSource_, columns());
    // A busy file changed nothing: its rows and the row shown stand.
    if (!same || status.problem != data::Problem::Busy)
        current_ = -1;
    if (!same && status.problem == data::Problem::Busy) {
        openWaits_ = true;
        retryLater();
    }
    setStatus(status);
    return status;
}

void DataControl::close() {
    (void)writeWaiting(kClosingPatienceMs);
    retry_->stop();
    openWaits_ = false;
    table_.close();
    current_ = -1;
}

void DataControl::moveTo(int index) {
    if (!table_.isOpen() || recordCount() == 0)
        return;
    // A change that waits belongs to the row shown: the bar stays on it.
    if (!writeWaiting())
        return;
    showRow(qBound(0, index, recordCount() - 1));
}

void DataControl::showRow(int index) {
    current_ = -1;
    if (index < 0 || index >= recordCount())
        return;
    QStringList values;
    const data::StoreStatus status = table_.read(table_.rows().at(index), &values);
    if (!status.ok()) {
        // The rows changed under the control (another copy deleted one, or
        // the table): no row is current, so that no keystroke goes to a row
        // the fields do not show. The fields keep their texts.
        setStatus(status);
        return;
    }
    current_ = index;
    // Filling the fields is not typing: nothing of it goes back to the store.
    // A field whose change waits keeps it: the change is newer than the row.
    showing_ = true;
    for (int i = 0; i < bindings_.size(); ++i) {
        QLineEdit* field = bindings_.at(i).field;
        if (field && !waiting_.contains(i))
            field->setText(values.at(i));
    }
    showing_ = false;
    emit shown();
}

void DataControl::fieldChanged(int index) {
    if (showing_)
        return;
    const Binding& b = bindings_.at(index);
    if (!b.field)
        return;
    // The whole text waits, and replaces what waited of this field before.
    waiting_.insert(index, {currentRow(), b.field->text()});
    (void)writeWaiting();
}

bool DataControl::writeWaiting(int patienceMs) {
    if (waiting_.isEmpty())
        return true;
    if (!table_.isOpen() || !followFile()) {
        // Nothing to write to yet: a busy store, or a file gone from under
        // its name, is asked again on the timer; otherwise Refresh opens one.
        if (openWaits_ || table_.isOpen())
            retryLater();
        setStatus(status_);
        return false;
    }
    const int usual = table_.patience();
    if (patienceMs != usual)
        table_.setPatience(patienceMs);
    QList<QLineEdit*> stored;
    data::StoreStatus outcome;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const qint64 row = it->row >= 0 ? it->row : currentRow();
        if (row < 0) {
            ++it; // it goes to the row shown once there is one
            continue;
        }
        outcome = table_.write(row, bindings_.at(it.key()).column, it->text);
        // A locked file refuses every write alike: the rest wait with it.
        if (!outcome.ok())
            break;
        stored.append(bindings_.at(it.key()).field);
        it = waiting_.erase(it);
    }
    if (patienceMs != usual)
        table_.setPatience(usual);
    if (!outcome.ok()) {
        writeProblem_ = outcome;
        setStatus(outcome);
    } else if (!stored.isEmpty() && !status_.ok()) {
        setStatus({}); // the store works again
    } else {
        setStatus(status_);
    }
    if (waiting_.isEmpty()) {
        retry_->stop();
        retryMs_ = kFirstRetryMs;
    } else if (!outcome.ok()) {
        retryLater();
    }
    for (QLineEdit* field : std::as_const(stored))
        emit saved(field);
    return waiting_.isEmpty();
}

bool DataControl::isSaved(const QLineEdit* field) const {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
        if (bindings_.at(it.key()).field == field)
            return false;
    return true;
}

void DataControl::retry() {
    if (!table_.isOpen()) {
        if (openWaits_)
            (void)open();
        return;
    }
    (void)writeWaiting();
}

void DataControl::retryLater() {
    if (retry_->isActive())
        return;
    retry_->start(retryMs_);
    retryMs_ = qMin(retryMs_ * 2, kLongestRetryMs);
}

bool DataControl::followFile() {
    switch (table_.fileState()) {
    case data::FileState::Same:
        return true;
    case data::FileState::Gone:
        setStatus(table_.fileGone());
        return false;
    case data::FileState::Replaced:
        break;
    }
    // The row shown goes on in the file that took the old one's place: the
    // same row where it has it, else its first; the fields keep their texts.
    const qint64 shown = currentRow();
    if (!reread().ok())
        return false;
    const int again = static_cast<int>(table_.rows().indexOf(shown));
    current_ = again >= 0 ? again : 0;
    return true;
}

void DataControl::setStatus(const data::StoreStatus& status) {
    status_ = status;
    if (status_.ok() && waiting_.isEmpty())
        retryMs_ = kFirstRetryMs;
    captionLabel_->setText(barText());
    QStringList tip;
    for (const QString& part : {words().message, remarkDetail_})
        if (!part.isEmpty())
            tip.append(part);
    captionLabel_->setToolTip(tip.join(QLatin1Char('\n')));
    const bool usable = status.ok() && table_.isOpen() && waiting_.isEmpty();
    for (QToolButton* button : {first_, previous_, next_, last_})
        button->setEnabled(usable);
}

} // namespace platform
