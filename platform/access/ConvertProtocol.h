#pragma once

#include "platform/access/JetReader.h"

#include <string>
#include <string_view>

// What belvor-access-convert tells the program: its exit status, and one line
// on standard output when something went wrong.
namespace platform::access::convert {

inline constexpr int kWritten = 0;
inline constexpr int kProblem = 2;     // the Access file: problemLine()
inline constexpr int kWriteFailed = 3; // the new store: writeErrorLine()
inline constexpr int kUsage = 64;

std::string problemLine(const JetRead& read);
std::string writeErrorLine(const std::string& message);

// The problem told by a problemLine(); Problem::Unreadable when the line says
// nothing that makes sense.
JetRead parseProblemLine(std::string_view line);
// The message of a writeErrorLine(), or an empty text.
std::string parseWriteErrorLine(std::string_view line);

} // namespace platform::access::convert
