#pragma once

#include <QString>
#include <functional>

namespace platform {
class Form;
}

// The windows of the program, each existing at most once and addressed by its
// name. Showing a window that is not loaded loads it first (its load handler
// runs); unloading destroys it with its controls and timers, and a later show
// loads it anew. When the last loaded window unloads, the program ends.
namespace platform::forms {

using Factory = std::function<Form*()>;

// Names the window that `name` stands for; show and load make it from here.
void define(const QString& name, Factory factory);

// Loads the window if needed (running its load handler) and returns it.
Form* load(const QString& name);

// Loads if needed, then shows the window modeless and brings it to the front.
Form* show(const QString& name);

// Hides a loaded window; it keeps every control.
void hide(const QString& name);

// Unloads the window: it disappears, its timers stop at once and it is
// destroyed. Unloading a window that is not loaded does nothing.
void unload(const QString& name);

// The loaded window of that name, or nullptr.
Form* find(const QString& name);

bool isLoaded(const QString& name);
int loadedCount();

// Tests: unloads and destroys every window at once, forgetting no definition.
void unloadAllNow();

} // namespace platform::forms
