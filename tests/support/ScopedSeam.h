#pragma once

#include <type_traits>

namespace belvor::test {

// Sets one of the program's seams for a scope and puts the program's own back
// (the setter given nullptr) on every way out, a failed check included:
//   FakeClock clock;
//   ScopedSeam useClock(platform::setClock, &clock);
template <typename T> class ScopedSeam {
public:
    ScopedSeam(void (*set)(T*), std::type_identity_t<T>* replacement) : set_(set) { set_(replacement); }
    ~ScopedSeam() { set_(nullptr); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    void (*set_)(T*);
};

} // namespace belvor::test
