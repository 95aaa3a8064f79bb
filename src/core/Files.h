// The files that the command line names: inputs read and outputs written, "-" standing for
// standard input and output wherever a file name stands.
#ifndef RAEVAL_FILES_H
#define RAEVAL_FILES_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Whether the name stands for standard input (as an input) or standard output (as an output).
inline bool IsStandardStream(const std::string& name)
{
    return name == "-";
}

// An input file, open for reading: the file of that name, or standard input for "-".
class CInputFile
{
public:
    // Throws FILE_NOT_FOUND when the file cannot be read; a directory opens as a stream but
    // cannot be read, so it counts as missing. standardInput must outlive the file. With keep,
    // standard input is read whole first and kept, so that diagnostics can show its lines
    // (GetKept), which a file gives again by its name.
    CInputFile(std::string name, std::istream& standardInput, bool keep = false);
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    const std::string& GetName() const { return m_Name; }
    std::istream& Stream() { return *m_pStream; }
    // The bytes of standard input, kept; null for a file, or when not kept.
    std::shared_ptr<const std::string> GetKept() const { return m_pKept; }

private:
    std::string m_Name;
    std::ifstream m_File;
    std::shared_ptr<const std::string> m_pKept;
    std::istringstream m_Kept;
    std::istream* m_pStream;
};

class CEvaluation;

// The input files of a run: the query's, and the tables' when --tables names a file of their
// own (empty tablesName: the tables follow the query in its file).
class CInputFiles
{
public:
    // As CInputFile; keep as there, for each.
    CInputFiles(const std::string& name, const std::string& tablesName, std::istream& standardInput,
                bool keep);

    const std::string& GetName() const { return m_Query.GetName(); }
    // Both names, for the outputs to be compared with.
    std::vector<std::string> GetNames() const;
    // Reads the files into the evaluation, keeping for its diagnostics the bytes of standard
    // input. As CEvaluation::Read.
    bool Read(CEvaluation& evaluation);

private:
    CInputFile m_Query;
    std::unique_ptr<CInputFile> m_pTables;
};

// An output file, created or emptied when it is opened, or standard output for "-". Nothing
// else is ever written: no file named "-" is created.
class COutputFile
{
public:
    // Throws SAME_FILE when name names one of inputs under any name (before anything is
    // emptied; "-" is compared with nothing), and FILE_NOT_WRITABLE when the file cannot be
    // opened. standardOutput must outlive the file.
    COutputFile(std::string name, const std::vector<std::string>& inputs,
                std::ostream& standardOutput);
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    const std::string& GetName() const { return m_Name; }
    std::ostream& Stream() { return *m_pStream; }
    // Flushes what was written; throws WRITE_FAILED when any of it was lost, such as on a full
    // disk.
    void Close();

private:
    std::string m_Name;
    std::ofstream m_File;
    std::ostream* m_pStream;
};

// Throws SAME_FILE when name names one of the inputs under any name; "-" names none.
void CheckNotAnInput(const std::string& name, const std::vector<std::string>& inputs);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
