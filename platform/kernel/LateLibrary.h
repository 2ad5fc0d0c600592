#pragma once

#include "platform/com/Result.h"

#include <QLibrary>
#include <QString>

#include <mutex>

namespace platform {

// A C library opened by name the first time one of its functions is needed,
// not when the program starts: the sound path at the first bell, the
// PostgreSQL client only when a server is named. The program then starts and
// waits without mapping them. Once opened it stays open (libpulse, for one,
// cannot be unloaded). A library that could not be opened is tried again at
// the next use, so installing it helps without a restart.
//
// `Api` is a table of function pointers, `fill` binds each of them:
//
//   struct Sndfile { decltype(&sf_open) open; ... };
//   LateLibrary<Sndfile> sndfile("sndfile", 1, [](LateBinder& b, Sndfile& f) { b.bind("sf_open", f.open); });
//   if (const com::Result<const Sndfile*> f = sndfile.get()) (*f)->open(...);
class LateBinder {
public:
    explicit LateBinder(QLibrary& library) : library_(library) {}
    template <typename F> void bind(const char* name, F*& slot) {
        // The library's own functions are C functions of exactly these types.
        slot = reinterpret_cast<F*>(library_.resolve(name)); // NOLINT(*-reinterpret-cast)
        if (!slot && missing_.isEmpty())
            missing_ = QString::fromLatin1(name);
    }
    // The first function the library lacked; empty when it had them all.
    const QString& missing() const { return missing_; }

private:
    QLibrary& library_;
    QString missing_;
};

template <typename Api> class LateLibrary {
public:
    using Fill = void (*)(LateBinder&, Api&);

    // `name` without "lib" and ".so" and the `abi` its headers describe, as
    // in the file name libNAME.so.ABI.
    LateLibrary(const char* name, int abi, Fill fill)
        : library_(QString::fromLatin1(name), abi), fill_(fill) {}

    // The table, opening the library on the first call (never null); or
    // com::errc::CannotLoadLibrary when it cannot be opened and
    // LibraryFunctionNotFound when it lacks a function, with the system's
    // words. Safe from any thread.
    com::Result<const Api*> get() {
        std::lock_guard lock(mutex_);
        if (ready_)
            return &api_;
        if (!library_.load())
            return com::Error{com::errc::CannotLoadLibrary, library_.errorString()};
        LateBinder binder(library_);
        fill_(binder, api_);
        if (!binder.missing().isEmpty())
            return com::Error{com::errc::LibraryFunctionNotFound,
                              QStringLiteral("%1 has no %2").arg(library_.fileName(), binder.missing())};
        ready_ = true;
        return &api_;
    }

private:
    std::mutex mutex_;
    QLibrary library_;
    Fill fill_;
    Api api_{};
    bool ready_ = false;
};

} // namespace platform
