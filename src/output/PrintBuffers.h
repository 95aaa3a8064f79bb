// Printed text on its way to the output stream: a buffer for one thread, and the parts of a
// table that two threads format and write in turn.
#ifndef RAEVAL_PRINTBUFFERS_H
#define RAEVAL_PRINTBUFFERS_H

#include "common/stdafx.h"
#include "common/Execution.h"

#include <condition_variable>
#include <mutex>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Collects printed text in a block of its own and hands it to the stream block by block.
class CPrintBuffer
{
public:
    explicit CPrintBuffer(std::ostream& out) : m_Out(out), m_Block(kSize), m_End(m_Block.data()) {}
    ~CPrintBuffer() { Flush(); }
    CPrintBuffer(const CPrintBuffer&) = delete;
    CPrintBuffer& operator=(const CPrintBuffer&) = delete;

    // Room for count more characters, if the block can hold them at all.
    char* Room(size_t count)
    {
        if (static_cast<size_t>(m_Block.data() + kSize - m_End) < count)
        {
            Flush();
        }
        return count <= kSize ? m_End : nullptr;
    }
    void Commit(char* end) { m_End = end; }
    void Append(const char* text, size_t length)
    {
        if (char* end = Room(length))
        {
            std::memcpy(end, text, length);
            m_End = end + length;
        }
        else
        {
            m_Out.write(text, static_cast<std::streamsize>(length));
        }
    }
    void Flush()
    {
        m_Out.write(m_Block.data(), m_End - m_Block.data());
        m_End = m_Block.data();
    }

private:
    static constexpr size_t kSize = 1 << 16;
    std::ostream& m_Out;
    std::vector<char> m_Block;
    char* m_End;
};

// A chunk's printed text, in memory that grows as it is written and is reused from chunk to
// chunk without being cleared.
class CGrowingText
{
public:
    // Room for count more characters at the end.
    char* Room(size_t count)
    {
        if (m_Size + count > m_Capacity)
        {
            const size_t capacity = std::max(2 * m_Capacity, m_Size + count);
            std::unique_ptr<char[]> data(new char[capacity]);
            if (m_Size != 0)
            {
                std::memcpy(data.get(), m_pData.get(), m_Size);
            }
            m_pData = std::move(data);
            m_Capacity = capacity;
        }
        return m_pData.get() + m_Size;
    }
    void Commit(const char* end) { m_Size = static_cast<size_t>(end - m_pData.get()); }
    void Clear() { m_Size = 0; }
    size_t GetSize() const { return m_Size; }
    void WriteTo(std::ostream& out) const
    {
        out.write(m_pData.get(), static_cast<std::streamsize>(m_Size));
    }

private:
    std::unique_ptr<char[]> m_pData;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
};

// The order in which two threads write their parts of a table: part after part, whichever
// thread formatted it. A thread that fails gives up the turns, so that the other does not wait
// for a part that will never come.
class CWriteTurns
{
public:
    // Waits until every part before part has been written; false once the turns are given up.
    bool WaitFor(size_t part)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Turn.wait(lock, [this, part] { return m_Next == part || m_GivenUp; });
        return !m_GivenUp;
    }
    void Done(size_t part)
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Next = part + 1;
        }
        m_Turn.notify_all();
    }
    void GiveUp()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_GivenUp = true;
        }
        m_Turn.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Turn;
    size_t m_Next = 0;
    bool m_GivenUp = false;
};

// Thrown to a thread whose turn will never come: the other thread failed, and its error is the
// one the caller gets.
struct SGivenUp
{
};

// One thread's part of a table: its text is formatted into memory while the other thread writes,
// and written once the part before it is out. A part whose text outgrows a bound (a join's key
// that most right records share) waits for its turn there and goes on in blocks straight to out,
// so that memory stays bounded whatever the part holds.
class CPartText
{
public:
    CPartText(std::ostream& out, CWriteTurns& turns) : m_Out(out), m_Turns(turns) {}

    void Begin(size_t part)
    {
        m_Part = part;
        m_HasTurn = false;
        m_Text.Clear();
    }
    // Room for count more characters, then the end of what was written into it.
    char* Room(size_t count) { return m_Text.Room(count); }
    void Commit(const char* end)
    {
        m_Text.Commit(end);
        if (m_Text.GetSize() >= (m_HasTurn ? kBlock : kBound))
        {
            WriteInTurn();
        }
    }
    void End()
    {
        WriteInTurn();
        m_Turns.Done(m_Part);
    }

private:
    static constexpr size_t kBound = size_t(1) << 24;
    static constexpr size_t kBlock = size_t(1) << 16;

    void WriteInTurn()
    {
        if (!m_HasTurn && !m_Turns.WaitFor(m_Part))
        {
            throw SGivenUp();
        }
        m_HasTurn = true;
        m_Text.WriteTo(m_Out);
        m_Text.Clear();
    }

    std::ostream& m_Out;
    CWriteTurns& m_Turns;
    CGrowingText m_Text;
    size_t m_Part = 0;
    bool m_HasTurn = false;
};

// parts parts formatted by format(part, text) on two threads, the even ones here and the odd
// ones on the other, and written in order: each thread formats its next part while the other
// writes, so that the writing, which the system does on the writer's core, hides behind the
// formatting.
template <typename Format>
void PrintPartsInTurn(std::ostream& out, size_t parts, const CExecution& execution,
                      const Format& format)
{
    CWriteTurns turns;
    const auto run = [&out, parts, &turns, &format](size_t first)
    {
        CPartText text(out, turns);
        try
        {
            for (size_t part = first; part < parts; part += 2)
            {
                text.Begin(part);
                format(part, text);
                text.End();
            }
        }
        catch (const SGivenUp&)
        {
        }
        catch (...)
        {
            turns.GiveUp();
            throw;
        }
    };
    execution.RunAlongside([&run] { run(1); }, [&run] { run(0); });
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
