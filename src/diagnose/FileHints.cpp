#include "common/stdafx.h"
#include "diagnose/FileHints.h"

#include "input/CharacterClasses.h"

#include <cctype>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// Line (from 1) of the query block as the file holds it, without its line end.
std::string QueryLine(const CQueryFile& file, int line)
{
    const CSourceMap& map = file.GetQueryMap();
    const size_t start = map.GetLineStart(line);
    const size_t end =
        line < map.GetLastLine() ? map.GetLineStart(line + 1) : file.GetQuery().size();
    return file.GetQuery().substr(start, end - start);
}

bool IsBlanks(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

size_t SkipBlanks(const std::string& line, size_t at)
{
    return std::min(line.size(), line.find_first_not_of(" \t", at));
}

// The end of the name that starts at, or at itself when none does.
size_t SkipName(const std::string& line, size_t at)
{
    if (at >= line.size() || !IsAlphabetic(line[at]))
    {
        return at;
    }
    while (++at < line.size() && IsNameCharacter(line[at]))
    {
    }
    return at;
}

// A name, "(", a name and a type word: the start of "Emp(id int, ...".
bool IsHeader(const std::string& line)
{
    size_t at = SkipBlanks(line, 0);
    size_t end = SkipName(line, at);
    if (end == at)
    {
        return false;
    }
    at = SkipBlanks(line, end);
    if (at == line.size() || line[at] != '(')
    {
        return false;
    }
    const size_t column = SkipBlanks(line, at + 1);
    end = SkipName(line, column);
    at = SkipBlanks(line, end);
    if (end == column || at == end)
    {
        return false;
    }
    const auto isType = [&line, at](const char* type)
    {
        const size_t length = std::strlen(type);
        // Only a line that holds the whole word has a byte after it to look at.
        if (line.compare(at, length, type) != 0)
        {
            return false;
        }
        return at + length == line.size() ||
               !(std::isalnum(static_cast<unsigned char>(line[at + length])) ||
                 line[at + length] == '_');
    };
    return isType("int") || isType("char");
}

}  // namespace

bool IsHeaderLine(const std::string& line)
{
    return IsHeader(line);
}

int FindRunOnLine(const CQueryFile& file)
{
    const CSourceMap& map = file.GetQueryMap();
    for (int line = map.GetFirstLine() + 1; line <= map.GetLastLine(); ++line)
    {
        const std::string text = QueryLine(file, line);
        if (IsBlanks(text) || IsHeader(text))
        {
            return line;
        }
    }
    return 0;
}

bool StartsWithHeader(const CQueryFile& file)
{
    const CSourceMap& map = file.GetQueryMap();
    return map.GetLineCount() > 0 && IsHeader(QueryLine(file, map.GetFirstLine()));
}

std::string RunOnHint(const CQueryFile& file)
{
    const int line = FindRunOnLine(file);
    if (line == 0)
    {
        return std::string();
    }
    const int last = file.GetQueryMap().GetLastLine();
    const std::string lines =
        std::to_string(line) + (last > line ? " to " + std::to_string(last) : "");
    if (IsBlanks(QueryLine(file, line)))
    {
        return "line " + std::to_string(line) +
               " holds only blanks, which do not end the query block: only an empty line does, "
               "so lines " +
               lines + " were read as part of the query";
    }
    return "no empty line follows the query, so the table on line " + std::to_string(line) +
           " was read as part of the query (lines " + lines + ")";
}

std::string WhyNoHeader(const SLexeme& lexeme)
{
    if (lexeme.kind == ELexemeKind::PUNCTUATION && lexeme.text == "\n")
    {
        return "one empty line ends the query block; a second one ends the tables before the first";
    }
    if (lexeme.kind == ELexemeKind::NUMBER || lexeme.kind == ELexemeKind::STRING)
    {
        return "an empty line ended the table above, and a record cannot begin a table";
    }
    return "a table begins with its name, not with '" + lexeme.text + "'";
}

std::string StopHint(const CLoadNotes& notes)
{
    if (!notes.stop.IsPlaced())
    {
        return std::string();
    }
    return "loading stopped at line " + std::to_string(notes.stop.position.line) +
           ", which cannot begin a table: " + WhyNoHeader(notes.stopLexeme);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
