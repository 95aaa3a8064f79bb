// The lines of the input files, read again by name when a diagnostic shows one.
#ifndef RAEVAL_SOURCELINES_H
#define RAEVAL_SOURCELINES_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Reads each file only as far as the lines asked for, keeping its place for the next, later
// line, so that diagnostics in file order read it once. Only a regular file is read again: a
// pipe or a terminal has given its bytes to the run already, unless they were kept (Keep).
class CSourceLines
{
public:
    // fileName is the file that a line without a file name belongs to.
    explicit CSourceLines(std::string fileName) : m_DefaultName(std::move(fileName)) {}
    // The lines of text, which must outlive the object, stand for those of the file fileName.
    CSourceLines(const std::string& fileName, const std::string* text) : m_DefaultName(fileName)
    {
        Keep(fileName, text);
    }
    CSourceLines(CSourceLines&&) = default;
    CSourceLines(const CSourceLines&) = delete;
    CSourceLines& operator=(const CSourceLines&) = delete;

    // The lines of text, which must outlive the object, stand for those of the file fileName;
    // null: the file's own.
    void Keep(const std::string& fileName, const std::string* text);

    // Line number line (from 1) of the file without its line end (and a carriage return before
    // it); false when the file cannot be read again or is shorter. An empty file name is the
    // default file.
    bool GetLine(const std::string& fileName, int line, std::string& text);
    bool GetLine(int line, std::string& text) { return GetLine(m_DefaultName, line, text); }
    const std::string& GetDefaultName() const { return m_DefaultName; }

private:
    struct SFile
    {
        const std::string* text = nullptr;
        std::ifstream file;
        std::istringstream kept;
        int linesRead = 0;
        std::string line;
    };

    static bool Reopen(const std::string& name, SFile& file);
    SFile& FileOf(const std::string& name);

    std::string m_DefaultName;
    std::map<std::string, std::unique_ptr<SFile>> m_Files;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
