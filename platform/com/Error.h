#pragma once

#include <QString>

namespace platform::com {

// The platform's run-time error numbers, as hosts and controls see them; the
// general ones that any part may give. A part that fails in ways of its own
// names its numbers beside it (mci::errc, pgsql::errc).
namespace errc {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int TypeMismatch = 13;
inline constexpr int CannotLoadLibrary = 48;
inline constexpr int FileNotFound = 53;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int ObjectNotSet = 91;
inline constexpr int InvalidFileFormat = 321;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int ObjectRequired = 424;
inline constexpr int CantCreateObject = 429;
inline constexpr int MemberNotFound = 438;
inline constexpr int ArgumentNotOptional = 449;
inline constexpr int WrongArgumentCount = 450;
inline constexpr int LibraryFunctionNotFound = 453;
inline constexpr int InvalidPicture = 481;
} // namespace errc

// An error as a value: its number and a text for people. Passed on unchanged
// from the platform through a control to the host that called it. Numbers are
// read with the errc of the part that gave them; the parts added beside com
// and mci number from a thousand of their own, so that an error passed on
// still says where it began.
struct Error {
    int number = 0;
    QString description;

    // The platform's standard text for the number, with an optional detail.
    static Error of(int number, const QString& detail = {});

    bool operator==(const Error& other) const { return number == other.number; }
};

} // namespace platform::com
