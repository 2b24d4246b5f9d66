#include "register/AnimalImportFile.h"

#include <QString>

#include <algorithm>

#include "platform/Csv.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "register/CsvExports.h"

namespace AnimalImportFile {
namespace {

// Longer than any eartag: a field this long is not a tag but a sign of the wrong file.
constexpr std::size_t kLongestTag = 50;

// A line's fields, padded to fifteen: split at the separator and taken as they stand, but for the
// double quotes around a field, as spreadsheets and the program's exports write them.
Fields SplitFields(const std::vector<std::string>& split) {
    Fields fields;
    std::copy_n(split.begin(), std::min(split.size(), kFields), fields.begin());
    return fields;
}

// Why a line cannot be animal data, or "".
std::string LineProblem(const std::string& line, const Fields& fields, std::size_t number) {
    for (unsigned char c : line)
        if (c < 0x20 && c != '\t') return "Line " + std::to_string(number) + " holds characters that are not text.";
    for (std::size_t tag : {0, 5, 10})
        if (TextFile::CharCount(fields[tag]) > kLongestTag)
            return "Line " + std::to_string(number) + ": the tag \"" +
                   QString::fromStdString(fields[tag]).left(20).toStdString() + "...\" is longer than " +
                   std::to_string(kLongestTag) + " characters.";
    return "";
}

// A separator as the keeper knows it.
std::string Named(const std::string& separator) {
    if (separator == "\t") return "tabs";
    if (separator == ";") return "semicolons (;)";
    if (separator == ",") return "commas (,)";
    return "\"" + separator + "\"";
}

// The separator a line is split at instead of the program's, or "": the line's tag, its first
// field, holds the other separator, as in a file made for another computer or saved by a
// spreadsheet, even where the fields after the tag are empty; or splits into two fields or more
// at tabs. No tag holds these; a lone tab beside a tag is a blank to it.
std::string OtherSeparator(const std::string& tag, const std::string& separator) {
    for (const std::string other : {";", ",", "\t"}) {
        if (other == separator || tag.find(other) == std::string::npos) continue;
        if (other != "\t") return other;
        int filled = 0;
        for (const std::string& field : Split(tag, other))
            if (!TrimBlanksAndTabs(field).empty()) ++filled;
        if (filled > 1) return other;
    }
    return "";
}

// The problem of the lines split at another separator: the first of them, how many more, and
// the separator the file ought to have.
std::string SeparatorProblem(std::size_t first, std::size_t count, std::size_t lines, const std::string& other,
                             const std::string& separator) {
    const std::string which = count == lines ? "Its fields are"
                                             : "Line " + std::to_string(first) +
                                                   (count > 1 ? " (and " + std::to_string(count - 1) + " more)" : "") +
                                                   ": the fields are";
    return which + " separated by " + Named(other) + ", but on this computer the fields of an animal file are " +
           "separated by " + Named(separator) + ".";
}

// Why a file that begins with the header line of one of the program's exports is no animal file,
// or "". Its names are split at commas, as the export writes them, or at the separator, as a
// spreadsheet may save the export again.
std::string ExportProblem(const std::string& first, const std::string& separator) {
    std::string exported;
    for (char split : {',', separator[0]})
        if (exported.empty()) exported = CsvExports::ExportOfHeader(CsvReader::SplitLine(first, split));
    if (exported.empty()) return "";
    return "The file is the program's export of " + exported +
           ", not an animal file. An animal file has no header line: each line holds an animal's tag, "
           "date of birth, gender, breed and EID, then the same for its dam and its sire, separated by " +
           Named(separator) + ".";
}

}  // namespace

Contents Read(const std::string& text, const std::string& separator) {
    Contents file;
    file.lines = TextFile::SplitLines(text);
    file.fields.resize(file.lines.size());
    if (std::string exported = ExportProblem(file.lines.empty() ? "" : file.lines[0], separator); !exported.empty()) {
        file.empty = false;
        file.problems.push_back(exported);
        return file;
    }
    std::string other;                                      // the separator of the first line split at another
    std::size_t lines = 0, otherFirst = 0, otherCount = 0;  // lines not empty, those split at another
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const std::string& line = file.lines[i];
        if (line.empty()) continue;
        file.empty = false;
        ++lines;
        const std::vector<std::string> split = CsvReader::SplitLine(line, separator[0]);
        if (std::string found = OtherSeparator(split[0], separator); !found.empty()) {
            if (otherCount++ == 0) {
                other = found;
                otherFirst = i + 1;
            }
            continue;
        }
        file.fields[i] = SplitFields(split);
        if (split.size() > kFields)
            file.extra.push_back("Line " + std::to_string(i + 1) + ": the fields after the fifteenth were left out.");
        if (std::string problem = LineProblem(line, file.fields[i], i + 1); !problem.empty())
            file.problems.push_back(problem);
        file.dams = file.dams || !file.fields[i][5].empty();
        file.sires = file.sires || !file.fields[i][10].empty();
    }
    if (otherCount > 0)
        file.problems.insert(file.problems.begin(), SeparatorProblem(otherFirst, otherCount, lines, other, separator));
    return file;
}

}  // namespace AnimalImportFile
