/*
 * Lists the picture properties of the first selected control, previews the current one and holds a
 * single chosen picture until the page is applied. Browsing and clearing both go through choose(),
 * which marks the page as changed; applying then sets the property by its member number. A null
 * picture stands for a cleared property.
 */
#include "platform/com/StandardPicturePage.h"

#include "platform/com/Picture.h"
#include "platform/com/UserControl.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::com {

StandardPicturePage::StandardPicturePage(QWidget* parent) : PropertyPage(parent) {
    setWindowTitle(QStringLiteral("Picture"));
    auto* layout = new QVBoxLayout(this);
    properties_ = new QComboBox(this);
    preview_ = new QLabel(this);
    preview_->setMinimumSize(64, 64);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    layout->addWidget(properties_);
    layout->addWidget(preview_);
    layout->addWidget(browse);
    layout->addWidget(clear);
    // Filling the empty list makes its first item current, so show() also runs without a choice by
    // the user.
    connect(properties_, &QComboBox::currentTextChanged, this, &StandardPicturePage::show);
    connect(browse, &QPushButton::clicked, this, &StandardPicturePage::browse);
    connect(clear, &QPushButton::clicked, this, [this] { choose(properties_->currentText(), nullptr); });
}

// The picture properties are those that take an object by reference.
Status StandardPicturePage::selectionChanged() {
    properties_->clear();
    // A picture chosen for the previous selection must not be applied to the new one.
    hasPending_ = false;
    if (selectedControls().isEmpty())
        return {};
    for (const MemberTable::Member& m : selectedControls().front()->members().members())
        if (m.kind == InvokeKind::PropertySet && m.params.size() == 1 && m.params[0].type == VarType::Object)
            properties_->addItem(m.name);
    return {};
}

void StandardPicturePage::show(const QString& property) {
    preview_->clear();
    if (selectedControls().isEmpty() || property.isEmpty())
        return;
    UserControl* c = selectedControls().front();
    Result<DispId> id = c->idOfName(property);
    // A failed name lookup is passed on as the error of the value, so the test below covers both
    // steps and a failure leaves the preview empty.
    Result<Variant> value = id ? c->invoke(*id, InvokeKind::PropertyGet, {}) : Result<Variant>(id.error());
    if (value && value->picture() && !value->picture()->images().isEmpty())
        preview_->setPixmap(QPixmap::fromImage(value->picture()->images().front()));
}

void StandardPicturePage::choose(const QString& property, PictureRef picture) {
    // One choice is held at a time; choosing for a second property replaces the first.
    pendingProperty_ = property;
    pending_ = std::move(picture);
    hasPending_ = true;
    preview_->clear();
    if (pending_ && !pending_->images().isEmpty())
        preview_->setPixmap(QPixmap::fromImage(pending_->images().front()));
    // This comes last because a handler of the signal may apply the page at once and needs the
    // pending picture in place.
    setChanged(true);
}

void StandardPicturePage::browse() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("Pictures (*.ico *.bmp *.png *.gif *.jpg)"));
    // A cancelled dialog gives an empty name.
    if (file.isEmpty())
        return;
    if (Result<PictureRef> p = Picture::load(file))
        choose(properties_->currentText(), *p);
}

Status StandardPicturePage::applyChanges() {
    if (!hasPending_ || selectedControls().isEmpty())
        return {};
    UserControl* c = selectedControls().front();
    // The remembered name is used, not the list's current text, since the user may have moved to
    // another property after choosing.
    Result<DispId> id = c->idOfName(pendingProperty_);
    if (!id)
        return id.error();
    Result<Variant> set = c->invoke(*id, InvokeKind::PropertySet, {pending_});
    if (!set)
        return set.error();
    // Reached after success only, so a failed apply can be repeated with the same picture.
    hasPending_ = false;
    return {};
}

} // namespace platform::com
