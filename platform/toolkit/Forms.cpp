#include "platform/toolkit/Forms.h"

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/UiTimer.h"

#include <QHash>
#include <QPointer>

namespace platform::forms {

namespace {
struct Entry {
    Factory make;
    QPointer<Form> form;
};

// The defined windows by name, with the loaded one of each.
QHash<QString, Entry>& table() {
    static QHash<QString, Entry> entries;
    return entries;
}

Entry* entry(const QString& name) {
    auto& entries = table();
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it.value();
}
} // namespace

void define(const QString& name, Factory factory) {
    table()[name].make = std::move(factory);
}

Form* load(const QString& name) {
    Entry* e = entry(name);
    if (!e || !e->make)
        return nullptr;
    if (e->form && !e->form->isUnloading())
        return e->form;
    Form* form = e->make();
    form->setObjectName(name);
    e->form = form;
    QObject::connect(form, &Form::unloadRequested, form, [name] { unload(name); });
    form->runLoadHandler();
    // The load handler may have unloaded the window again.
    return e->form;
}

Form* show(const QString& name) {
    Form* form = load(name);
    if (!form)
        return nullptr;
    form->show();
    form->showNormal();
    form->raise();
    form->activateWindow();
    return form;
}

void hide(const QString& name) {
    if (Form* form = find(name))
        form->hide();
}

void unload(const QString& name) {
    Entry* e = entry(name);
    if (!e || !e->form)
        return;
    Form* form = e->form;
    e->form = nullptr;
    form->markUnloading();
    // Timers stop now rather than when the deferred delete comes round, which
    // a handler running a loop of its own may postpone.
    for (UiTimer* timer : form->findChildren<UiTimer*>())
        timer->setEnabled(false);
    form->hide();
    // The unload may come from a handler of this very window, so the object
    // goes once control is back in the event loop.
    form->deleteLater();
    if (loadedCount() == 0)
        program::lastWindowUnloaded();
}

Form* find(const QString& name) {
    Entry* e = entry(name);
    return e ? e->form.data() : nullptr;
}

bool isLoaded(const QString& name) {
    return find(name) != nullptr;
}

int loadedCount() {
    int count = 0;
    for (const auto& e : std::as_const(table()))
        count += e.form ? 1 : 0;
    return count;
}

void unloadAllNow() {
    for (auto& e : table()) {
        if (Form* form = e.form) {
            e.form = nullptr;
            delete form;
        }
    }
}

} // namespace platform::forms
