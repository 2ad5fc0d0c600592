#pragma once

#include <type_traits>
#include <utility>

namespace belvor::test {

// Sets one of the program's seams for a scope and puts the system's own back
// on every way out, a failed check included. Every seam is a setter that takes
// its replacement, a pointer or a std::function, and puts the system's own
// back when given an empty one (nullptr, {}); the guard gives it that on
// leaving:
//   FakeClock clock;
//   ScopedSeam useClock(platform::setClock, &clock);
//   ScopedSeam noMenu(platform::menus::setChooser, [](QMenu*, const QPoint&) { return nullptr; });
template <typename Replacement> class ScopedSeam {
public:
    ScopedSeam(void (*set)(Replacement), std::type_identity_t<Replacement> replacement) : set_(set) {
        set_(std::move(replacement));
    }
    ~ScopedSeam() { set_(Replacement{}); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    void (*set_)(Replacement);
};

} // namespace belvor::test
