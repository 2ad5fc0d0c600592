#include "platform/data/DataControl.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace platform {

namespace {
QToolButton* navigationButton(QWidget* parent, const QString& glyph, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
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
    first_ = navigationButton(this, QStringLiteral("|◀"), QStringLiteral("first"));
    previous_ = navigationButton(this, QStringLiteral("◀"), QStringLiteral("previous"));
    captionLabel_ = new QLabel(this);
    captionLabel_->setFrameShape(QFrame::Panel);
    captionLabel_->setFrameShadow(QFrame::Sunken);
    captionLabel_->setIndent(4);
    captionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captionLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    next_ = navigationButton(this, QStringLiteral("▶"), QStringLiteral("next"));
    last_ = navigationButton(this, QStringLiteral("▶|"), QStringLiteral("last"));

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

QString DataControl::barText() const {
    return status_.ok() ? caption_ : caption_ + QStringLiteral(": ") + status_.brief;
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

data::Status DataControl::open() {
    current_ = -1;
    const data::Status status =
        table_.open(QDir::current().absoluteFilePath(databaseName_), recordSource_, columns());
    setStatus(status);
    if (status.ok())
        showRow(0);
    else
        clearFields();
    return status;
}

data::Status DataControl::refresh() {
    if (!table_.isOpen())
        return open();
    const qint64 shown = current_ >= 0 && current_ < recordCount() ? table_.rows().at(current_) : -1;
    const data::Status status = table_.reload();
    setStatus(status);
    if (!status.ok()) {
        current_ = -1;
        clearFields();
        return status;
    }
    const int again = static_cast<int>(table_.rows().indexOf(shown));
    showRow(again >= 0 ? again : 0);
    return status_;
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
    QStringList values;
    const data::Status status = table_.read(table_.rows().at(index), &values);
    if (!status.ok()) {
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
    if (showing_ || !table_.isOpen() || current_ < 0)
        return;
    const Binding& b = bindings_.at(index);
    if (!b.field)
        return;
    const data::Status status = table_.write(table_.rows().at(current_), b.column, b.field->text());
    // A failed write is shown on the bar; the field keeps its text, and the
    // next change writes the whole text again.
    if (!status.ok() || !status_.ok())
        setStatus(status);
}

void DataControl::setStatus(const data::Status& status) {
    status_ = status;
    captionLabel_->setText(barText());
    captionLabel_->setToolTip(status.ok() ? QString() : status.message);
    const bool usable = status.ok() && table_.isOpen();
    for (QToolButton* button : {first_, previous_, next_, last_})
        button->setEnabled(usable);
}

} // namespace platform
