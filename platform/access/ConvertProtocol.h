#pragma once

#include "platform/access/JetReader.h"

#include <optional>
#include <string>
#include <string_view>

// What the program tells belvor-access-convert (the tables to read, one
// argument each) and what it tells the program back: its exit status, and one
// line on standard output when something went wrong.
namespace platform::access::convert {

inline constexpr int kWritten = 0;
inline constexpr int kProblem = 2;     // the Access file: problemLine()
inline constexpr int kWriteFailed = 3; // the new store: writeErrorLine()
inline constexpr int kUsage = 64;

// A table of the layout as one argument, "<name>:<columns>".
std::string layoutArgument(const TableShape& table);
// The table an argument names; none when it is not "<name>:<columns>" with a
// name and 1 to kMaxColumns columns.
std::optional<TableShape> parseLayoutArgument(std::string_view argument);
inline constexpr int kMaxColumns = 255; // as many as an Access table holds

std::string problemLine(const JetRead& read);
std::string writeErrorLine(const std::string& message);

// The problem told by a problemLine(); Problem::Unreadable when the line says
// nothing that makes sense.
JetRead parseProblemLine(std::string_view line);
// The message of a writeErrorLine(), or an empty text.
std::string parseWriteErrorLine(std::string_view line);

} // namespace platform::access::convert
