/*
 * Turns the helper's table arguments and its one-line failure reports into text and back, so both
 * processes share one format. The program builds arguments that the helper parses; the helper
 * writes lines that the program parses. Tabs separate fields and a newline ends the report, so
 * writers clean the fields first and parsers read only the first line.
 */
#include "platform/access/ConvertProtocol.h"

#include <array>
#include <charconv>
#include <utility>

namespace platform::access::convert {
namespace {

constexpr std::array<std::pair<JetRead::Problem, std::string_view>, 4> kProblemNames{{
    {JetRead::Problem::Unreadable, "unreadable"},
    {JetRead::Problem::MissingTable, "missing-table"},
    {JetRead::Problem::MissingColumn, "missing-column"},
    {JetRead::Problem::NoRows, "no-rows"},
}};
constexpr std::string_view kWrite = "write";

// The line's text up to its first tab (or end), and the rest after the tab.
std::pair<std::string_view, std::string_view> splitTab(std::string_view text) {
    const auto tab = text.find('\t');
    if (tab == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

std::string_view firstLine(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

// Blanks the separators inside a field; a table name holding a tab would otherwise spill into the
// column field.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    }
    return text;
}

} // namespace

std::string layoutArgument(const TableShape& table) {
    return table.name + ':' + std::to_string(table.columns);
}

std::optional<TableShape> parseLayoutArgument(std::string_view argument) {
    // Splits at the last colon, so a name may hold colons itself: "a:b:3" gives table "a:b" with 3
    // columns.
    const auto colon = argument.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::string_view count = argument.substr(colon + 1);
    int columns = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), columns);
    // The number must fill the rest of the argument: "T:3x" stops at the x and is refused, as are
    // "T:" and "T:0".
    if (error != std::errc() || end != count.data() + count.size() || columns < 1 || columns > kMaxColumns)
        return std::nullopt;
    return TableShape{std::string(argument.substr(0, colon)), columns};
}

std::string problemLine(const JetRead& read) {
    std::string_view name = "unreadable";
    for (const auto& [problem, text] : kProblemNames) {
        if (problem == read.problem)
            name = text;
    }
    return std::string(name) + '\t' + oneLine(read.table) + '\t' + oneLine(read.column) + '\n';
}

std::string writeErrorLine(const std::string& message) {
    return std::string(kWrite) + '\t' + oneLine(message) + '\n';
}

JetRead parseProblemLine(std::string_view line) {
    const auto [name, rest] = splitTab(firstLine(line));
    const auto [table, column] = splitTab(rest);
    JetRead read;
    // Stays in force for an empty or unknown line, with both names left empty.
    read.problem = JetRead::Problem::Unreadable;
    for (const auto& [problem, text] : kProblemNames) {
        if (text == name) {
            read.problem = problem;
            read.table = table;
            read.column = column;
        }
    }
    return read;
}

std::string parseWriteErrorLine(std::string_view line) {
    const auto [name, message] = splitTab(firstLine(line));
    // Any other first word yields an empty message.
    return name == kWrite ? std::string(message) : std::string();
}

} // namespace platform::access::convert
