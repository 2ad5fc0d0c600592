/*
 * Turns an error number into an error with readable text: a fixed phrase for the number, followed
 * by the caller's detail if there is one. The number itself is kept unchanged, so callers can test
 * it without parsing the text.
 */
#include "platform/com/Error.h"

namespace platform::com {
namespace {
// A new error number needs a case here to get its own words; until then it falls to the default,
// which shows just the number.
QString standardText(int number) {
    switch (number) {
    case errc::InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case errc::Overflow:
        return QStringLiteral("Overflow");
    case errc::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case errc::CannotLoadLibrary:
        return QStringLiteral("Error in loading DLL");
    case errc::FileNotFound:
        return QStringLiteral("File not found");
    case errc::FileAlreadyExists:
        return QStringLiteral("File already exists");
    case errc::PermissionDenied:
        return QStringLiteral("Permission denied");
    case errc::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case errc::ObjectNotSet:
        return QStringLiteral("Object variable not set");
    case errc::InvalidFileFormat:
        return QStringLiteral("Invalid file format");
    case errc::InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case errc::ObjectRequired:
        return QStringLiteral("Object required");
    case errc::CantCreateObject:
        return QStringLiteral("Can't create object");
    case errc::MemberNotFound:
        return QStringLiteral("Object doesn't support this property or method");
    case errc::ArgumentNotOptional:
        return QStringLiteral("Argument not optional");
    case errc::WrongArgumentCount:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case errc::LibraryFunctionNotFound:
        return QStringLiteral("Specified DLL function not found");
    case errc::InvalidPicture:
        return QStringLiteral("Invalid picture");
    default:
        return QStringLiteral("Error %1").arg(number);
    }
}
} // namespace

// With CantCreateObject and the detail "X is not a control" the text is "Can't create object: X is
// not a control". An empty detail leaves the phrase alone, without a trailing colon.
Error Error::of(int number, const QString& detail) {
    QString text = standardText(number);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return Error{number, text};
}

} // namespace platform::com
