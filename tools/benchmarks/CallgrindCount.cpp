/*
 * Runs a benchmark command once under callgrind and reads instruction counts back from what it
 * wrote. The constructor reserves a temporary file, runs valgrind through the shell and notes
 * whether it succeeded; without a successful run the queries give -1. The grand total is read from
 * the counts file itself, a function's inclusive count through callgrind_annotate, so both need
 * the file that the destructor removes.
 */
#include "CallgrindCount.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
/** The output of a shell command, or empty. */
std::string commandOutput (const std::string& command)
{
    std::string output;
    if (auto* pipe = popen (command.c_str(), "r"))
    {
        std::array<char, 4096> chunk;
        while (const auto n = fread (chunk.data(), 1, chunk.size(), pipe))
            output.append (chunk.data(), n);
        pclose (pipe);
    }
    return output;
}

/** The number (digits and thousands commas) that starts at or after from in text, or -1. */
double numberFrom (const std::string& text, std::size_t from)
{
    // Reading "1,234,567 (45.0%)" gives 1234567: the commas are dropped and the space ends the
    // number.
    const auto start = text.find_first_of ("0123456789", from);
    if (start == std::string::npos)
        return -1.0;

    std::string digits;
    for (auto i = start; i < text.size() && (text[i] == ',' || (text[i] >= '0' && text[i] <= '9')); ++i)
        if (text[i] != ',')
            digits += text[i];
    return std::atof (digits.c_str());
}
} // namespace

CallgrindCount::CallgrindCount (const std::string& command)
{
    // mkstemp replaces the six X in place and creates the file, so the name is taken before
    // valgrind writes to it.
    auto name = (std::filesystem::temp_directory_path() / "sarovin-callgrind-XXXXXX").string();
    const int fd = mkstemp (name.data());
    if (fd < 0)
        return;
    close (fd);
    file = name;

    // Collection starts switched off and toggles on entering and leaving a matching function, so
    // the benchmark's start-up goes uncounted.
    const auto run = "valgrind --tool=callgrind --callgrind-out-file='" + file
                     + "' --collect-atstart=no '--toggle-collect=*countedRun*' " + command + " >/dev/null 2>&1";
    ran = std::system (run.c_str()) == 0;
}

CallgrindCount::~CallgrindCount()
{
    if (! file.empty())
        std::remove (file.c_str());
}

double CallgrindCount::total() const
{
    if (! ran)
        return -1.0;

    std::ifstream in (file);
    const std::string counts { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    const auto at = counts.find ("\ntotals: ");
    return at == std::string::npos ? -1.0 : numberFrom (counts, at + 1);
}

double CallgrindCount::inclusive (const std::string& name) const
{
    if (! ran)
        return -1.0;

    // The listing's lines start with the count.
    const auto line = commandOutput ("callgrind_annotate --inclusive=yes --threshold=100 '" + file
                                     + "' 2>/dev/null | grep -m 1 -F '" + name + "'");
    return line.empty() ? -1.0 : numberFrom (line, 0);
}

bool CallgrindCount::isAvailable() { return std::system ("command -v valgrind >/dev/null 2>&1") == 0; }
