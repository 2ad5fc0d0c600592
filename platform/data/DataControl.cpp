#include "platform/data/DataControl.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

    // The bar reads left to right whatever the window's direction: first and
    // previous at the left, next and last at the right. Set once the parts
    // exist, so that it reaches them too.
    setLayoutDirection(Qt::LeftToRight);
}

DataControl::~DataControl() = default;

void DataControl::setCaption(const QString& caption) {
    caption_ = caption;
    setStatus(status_);
}

void DataControl::setWording(data::StoreWording wording) {
    wording_ = std::move(wording);
    setStatus(status_);
}

data::StoreWords DataControl::words() const {
    return status_.ok() || !wording_ ? data::StoreWords{} : wording_(status_);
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
    if (status.ok())
        showRow(0);
    else
        clearFields();
    return status;
}

data::StoreStatus DataControl::refresh() {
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
    if (!status.ok()) {
        clearFields();
        return status;
    }
    const int again = static_cast<int>(table_.rows().indexOf(shown));
    showRow(again >= 0 ? again : 0);
    return status_;
}

data::StoreStatus DataControl::reread() {
    // A file put in place of the open one (a restored copy) is opened
    // afresh: the connection would go on with the file it opened.
    const data::StoreStatus status = table_.fileState() == data::FileState::Same
                                         ? table_.reload()
                                         : table_.open(path(), recordSource_, columns());
    current_ = -1;
    setStatus(status);
    return status;
}

void DataControl::close() {
    table_.close();
    current_ = -1;
}

void DataControl::moveTo(int index) {
    if (!table_.isOpen() || recordCount() == 0)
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
    showing_ = true;
    for (int i = 0; i < bindings_.size(); ++i) {
        if (QLineEdit* field = bindings_.at(i).field)
            field->setText(values.at(i));
    }
    showing_ = false;
}

void DataControl::clearFields() {
    showing_ = true;
    for (const Binding& b : std::as_const(bindings_)) {
        if (b.field)
            b.field->clear();
    }
    showing_ = false;
}

void DataControl::fieldChanged(int index) {
    if (showing_ || !table_.isOpen())
        return;
    const Binding& b = bindings_.at(index);
    if (!b.field || !followFile())
        return;
    if (current_ < 0)
        return;
    const data::StoreStatus status = table_.write(table_.rows().at(current_), b.column, b.field->text());
    // A failed write is shown on the bar; the field keeps its text, and the
    // next change writes the whole text again.
    if (!status.ok() || !status_.ok())
        setStatus(status);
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
    captionLabel_->setText(barText());
    QStringList tip;
    for (const QString& part : {words().message, remarkDetail_})
        if (!part.isEmpty())
            tip.append(part);
    captionLabel_->setToolTip(tip.join(QLatin1Char('\n')));
    const bool usable = status.ok() && table_.isOpen();
    for (QToolButton* button : {first_, previous_, next_, last_})
        button->setEnabled(usable);
}

} // namespace platform
