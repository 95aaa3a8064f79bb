#include "common/stdafx.h"
#include "input/SourceLines.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

void CSourceLines::Keep(const std::string& fileName, const std::string* text)
{
    SFile& file = FileOf(fileName);
    file.text = text;
    file.linesRead = 0;
}

CSourceLines::SFile& CSourceLines::FileOf(const std::string& name)
{
    std::unique_ptr<SFile>& file = m_Files[name.empty() ? m_DefaultName : name];
    if (file == nullptr)
    {
        file = std::make_unique<SFile>();
    }
    return *file;
}

bool CSourceLines::Reopen(const std::string& name, SFile& file)
{
    file.file.close();
    file.file.clear();
    file.linesRead = 0;
    if (file.text != nullptr)
    {
        file.kept.clear();
        file.kept.str(*file.text);
        return true;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
    {
        return false;
    }
    file.file.open(name, std::ios::in | std::ios::binary);
    return file.file.is_open();
}

bool CSourceLines::GetLine(const std::string& fileName, int line, std::string& text)
{
    if (line <= 0)
    {
        return false;
    }
    const std::string& name = fileName.empty() ? m_DefaultName : fileName;
    SFile& file = FileOf(name);
    const bool open = file.text != nullptr ? file.linesRead > 0 : file.file.is_open();
    if ((line < file.linesRead || !open) && !Reopen(name, file))
    {
        return false;
    }
    std::istream& source = file.text != nullptr ? static_cast<std::istream&>(file.kept) : file.file;
    while (file.linesRead < line)
    {
        if (!std::getline(source, file.line))
        {
            file.file.close();
            file.linesRead = 0;
            return false;
        }
        ++file.linesRead;
    }
    text = file.line;
    if (!text.empty() && text.back() == '\r')
    {
        text.pop_back();
    }
    return true;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
