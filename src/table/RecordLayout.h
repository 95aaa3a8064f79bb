// Record layout: where the fields of a record lie in its bytes, and the one place that reads,
// writes, compares and prints them.
//
// A record is a buffer of exactly its table's record size, with no header. Its fields follow
// one another in schema order without alignment or gaps, the first at offset 0:
//   int      4 bytes: a 32-bit signed integer in the host's byte order, at any offset. Fields
//            are unaligned, so they are moved with memcpy, never through an int pointer.
//   char(N)  N + 1 bytes: at most N bytes of text, a terminating NUL, and zeros after it. Texts
//            order as strcmp orders them: by unsigned bytes, up to the NUL. A table may keep
//            the field in fewer bytes, as long as every text it holds fits them with its NUL
//            (a loaded table whose fields are fitted to its longest texts, CTableLoader::
//            FitTexts): the field's size is its table's, the column's type stays char(N).
// So T(id int, name char(5), age int) has its fields at 0, 4 and 10 and records of 14 bytes;
// holding no name longer than 2 bytes, it may have them at 0, 4 and 7, in records of 11 bytes.
// A record created empty is all zeros: 0 in every int and the empty text in every char(N),
// which is what a field that its line leaves out reads as.
//
// Records live in arenas (RecordArena.h); a table's record list holds pointers into them.
#ifndef RAEVAL_RECORDLAYOUT_H
#define RAEVAL_RECORDLAYOUT_H

#include "common/stdafx.h"

#include <charconv>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CAttribute;

// Texts are searched eight bytes a step where the host stores words lowest byte first.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define RAEVAL_WORDS_LOWEST_BYTE_FIRST 1
// The bytes of word equal to c, each flagged by its high bit: the lowest byte flagged is the
// first such byte, bytes above it may be flagged wrongly.
inline uint64_t BytesEqualTo(uint64_t word, unsigned char c)
{
    const uint64_t kOnes = 0x0101010101010101u;
    const uint64_t kHighs = 0x8080808080808080u;
    const uint64_t matches = word ^ (kOnes * c);
    return (matches - kOnes) & ~matches & kHighs;
}
#endif

// strcmp's order of two texts, each ending at a NUL within its field, of which the shorter has
// size bytes: the first NUL of one of them lies within those. Most texts compared are a few
// bytes long, for which strcmp's own preparations cost more than the comparison.
int CompareTexts(const char* first, const char* second, size_t size);

// Whether size bytes at first and at second are the same. Fields of up to 16 bytes, nearly all
// of them, are compared in two words that may overlap, inline, where a library call costs more
// than the comparison.
inline bool SameBytes(const char* first, const char* second, size_t size)
{
    auto same = [first, second](auto word, size_t at)
    {
        decltype(word) other;
        std::memcpy(&word, first + at, sizeof word);
        std::memcpy(&other, second + at, sizeof other);
        return word == other;
    };
    if (size >= 8 && size <= 16)
    {
        return same(uint64_t(), 0) && same(uint64_t(), size - 8);
    }
    if (size >= 4 && size < 8)
    {
        return same(uint32_t(), 0) && same(uint32_t(), size - 4);
    }
    return std::memcmp(first, second, size) == 0;
}

// Three-way order of two ints: negative, 0 or positive.
inline int CompareInts(int first, int second)
{
    return (first > second) - (first < second);
}

// The text of length bytes at out with each quote written twice; returns the end. Out of the
// way of the texts without a quote, which are nearly all.
inline char* PrintQuoted(char* out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        *out++ = text[i];
        if (text[i] == '\'')
        {
            *out++ = '\'';
        }
    }
    return out;
}

// One field of a record: where it lies and how it is encoded.
struct SField
{
    static constexpr size_t kIntSize = 4;
    // The most characters an int prints as: a sign and ten digits.
    static constexpr size_t kIntDigits = 11;
    // The largest char(N) field, N + 1 bytes, that is printed byte by byte.
    static constexpr size_t kShortText = 32;

    size_t offset;
    size_t size;  // kIntSize for an int; for a char(N), N + 1 or fewer (see above)
    bool isInt;

    int ReadInt(const char* record) const
    {
        int value;
        std::memcpy(&value, record + offset, sizeof value);
        return value;
    }
    void WriteInt(char* record, int value) const
    {
        std::memcpy(record + offset, &value, sizeof value);
    }

    // A char(N) field's text, NUL-terminated.
    const char* Text(const char* record) const { return record + offset; }
    // The length of the text: up to its NUL, or the whole field when it has none (a field being
    // written). A short field is searched eight bytes a step where the host stores words lowest
    // byte first: the library call costs more than the few words of a short text.
    size_t TextLength(const char* record) const
    {
        const char* field = record + offset;
#ifdef RAEVAL_WORDS_LOWEST_BYTE_FIRST
        if (size <= kShortText)
        {
            size_t i = 0;
            for (; i + 8 <= size; i += 8)
            {
                uint64_t word;
                std::memcpy(&word, field + i, sizeof word);
                const uint64_t nuls = BytesEqualTo(word, 0);
                if (nuls != 0)
                {
                    return i + static_cast<size_t>(__builtin_ctzll(nuls)) / 8;
                }
            }
            while (i < size && field[i] != 0)
            {
                ++i;
            }
            return i;
        }
#endif
        const void* terminator = std::memchr(field, 0, size);
        return terminator ? static_cast<size_t>(static_cast<const char*>(terminator) - field)
                          : size;
    }
    // Writes length bytes of text, which hold no NUL, and the NUL after them. Returns false,
    // leaving the field as it was, when the text does not fit the field (size - 1 bytes, N as
    // declared). The bytes after the NUL are
    // cleared too, unless the caller knows them to be zero already (a record created empty):
    // then a text of a few bytes in a large char(N) writes a few bytes.
    bool WriteText(char* record, const char* text, size_t length, bool clearRest) const
    {
        if (length >= size)
        {
            return false;
        }
        char* field = record + offset;
        std::memcpy(field, text, length);
        std::memset(field + length, 0, clearRest ? size - length : 1);
        return true;
    }

    // Copies the field source of sourceRecord, of this field's type, into this field of
    // record. A char(N) field may be of another size (fields fitted to their texts): a smaller
    // one is followed by zeros, a larger one must hold a text that fits this field.
    void CopyFrom(char* record, const SField& source, const char* sourceRecord) const
    {
        const size_t copied = std::min(size, source.size);
        std::memcpy(record + offset, sourceRecord + source.offset, copied);
        if (copied < size)
        {
            std::memset(record + offset + copied, 0, size - copied);
        }
    }

    // This field of first against the field other of second, both of this field's type
    // (char(N) and char(M) compare by their texts alone).
    int CompareWith(const char* first, const SField& other, const char* second) const
    {
        if (isInt)
        {
            return CompareInts(ReadInt(first), other.ReadInt(second));
        }
        return CompareTexts(Text(first), other.Text(second), std::min(size, other.size));
    }
    // Whether this field of first and the field other of second, of this field's type and size,
    // hold the same value. The same bytes are the same value; a text field is cleared past its
    // NUL, so texts of other bytes almost always differ, but only the text up to the NUL
    // decides. Asked mostly of records whose hashes agree, which are equal: one comparison of
    // the bytes settles those, where comparing a text a word at a time, looking for its NUL,
    // takes longer.
    bool SameAs(const char* first, const SField& other, const char* second) const
    {
        return SameBytes(first + offset, second + other.offset, size) ||
               (!isInt && CompareTexts(Text(first), other.Text(second), size) == 0);
    }
    int Compare(const char* first, const char* second) const
    {
        return CompareWith(first, *this, second);
    }

    // The most characters the field prints as: kIntDigits, or N bytes of text, each possibly a
    // quote written twice, and two quotes.
    size_t PrintedSize() const
    {
        return isInt ? kIntDigits : 2 * size;
    }
    // The field as the output prints it, a number or a text between single quotes (a quote
    // inside it written twice, so that the printed table reads back as it is), at out, which
    // has room for PrintedSize() characters; returns the end.
    char* Print(char* out, const char* record) const
    {
        if (isInt)
        {
            return std::to_chars(out, out + kIntDigits, ReadInt(record)).ptr;
        }
        *out++ = '\'';
        out = size <= kShortText ? PrintShortText(out, record) : PrintLongText(out, record);
        *out++ = '\'';
        return out;
    }
    // The same, appended to out; room is made for the text that the field holds, not for all
    // that it could hold, but for a short field whole, which Print may copy whole.
    void Append(std::string& out, const char* record) const
    {
        const size_t at = out.size();
        out.resize(at + (isInt || size <= kShortText ? PrintedSize() : 2 * TextLength(record) + 2));
        out.resize(static_cast<size_t>(Print(&out[at], record) - out.data()));
    }

private:
    // A short text in one pass, copied up to its end or a quote: two library calls (for its
    // end, for a quote) would cost more than its few bytes. Eight bytes a step where the host
    // stores words lowest byte first: each word is copied whole (the room holds the field twice
    // over) and searched for a NUL or a quote at once, and the copy ends at the first found.
    char* PrintShortText(char* out, const char* record) const
    {
        const char* text = Text(record);
        const char* const end = text + size;
#ifdef RAEVAL_WORDS_LOWEST_BYTE_FIRST
        for (; end - text >= 8; text += 8, out += 8)
        {
            uint64_t word;
            std::memcpy(&word, text, sizeof word);
            std::memcpy(out, &word, sizeof word);
            // The lowest byte flagged is the first NUL or quote; bytes above it are never
            // looked at.
            const uint64_t found = BytesEqualTo(word, 0) | BytesEqualTo(word, '\'');
            if (found != 0)
            {
                const size_t at = static_cast<size_t>(__builtin_ctzll(found)) / 8;
                if (text[at] == 0)
                {
                    return out + at;
                }
                text += at;
                out += at;
                break;
            }
        }
#endif
        while (text != end && *text != 0 && *text != '\'')
        {
            *out++ = *text++;
        }
        if (text == end || *text == 0)
        {
            return out;
        }
        const size_t copied = static_cast<size_t>(text - Text(record));
        return PrintQuoted(out, text, TextLength(record) - copied);
    }
    char* PrintLongText(char* out, const char* record) const
    {
        const size_t length = TextLength(record);
        const char* text = Text(record);
        if (std::memchr(text, '\'', length) != nullptr)
        {
            return PrintQuoted(out, text, length);
        }
        std::memcpy(out, text, length);
        return out + length;
    }
};

// The fields of a record, in order. A table's layout lists its columns' fields, packed from
// offset 0 (the table keeps it, CTable::GetLayout); a layout made from a list of columns lists
// their fields where they lie in their own table's records, so that it reads those records
// (the key of a projection).
class CRecordLayout
{
public:
    CRecordLayout() = default;
    // The columns' fields; the layout does not refer to the columns afterwards.
    explicit CRecordLayout(const std::vector<CAttribute*>& columns);

    void Add(const SField& field) { m_Fields.push_back(field); }
    void Clear() { m_Fields.clear(); }

    size_t GetCount() const { return m_Fields.size(); }
    const SField& operator[](size_t index) const { return m_Fields[index]; }
    const std::vector<SField>& GetFields() const { return m_Fields; }

    // Whether records of the two layouts hold fields of the same types and sizes, one by one.
    bool Matches(const CRecordLayout& other) const;

    // Two records of this layout, field by field: negative, 0 or positive.
    int Compare(const char* first, const char* second) const
    {
        for (const SField& field : m_Fields)
        {
            const int order = field.Compare(first, second);
            if (order != 0)
            {
                return order;
            }
        }
        return 0;
    }
    // A record of this layout against one of other, whose fields have the same types in the
    // same order (their sizes and offsets may differ).
    int CompareWith(const char* first, const CRecordLayout& other, const char* second) const
    {
        for (size_t i = 0; i < m_Fields.size(); ++i)
        {
            const int order = m_Fields[i].CompareWith(first, other.m_Fields[i], second);
            if (order != 0)
            {
                return order;
            }
        }
        return 0;
    }

    // The most characters a record prints as, its commas and its line end included.
    size_t PrintedSize() const;
    // The record as its line of the printed table, fields separated by ",", without the line
    // end, at out, which has room for PrintedSize() characters; returns the end.
    char* Print(char* out, const char* record) const
    {
        for (size_t i = 0; i < m_Fields.size(); ++i)
        {
            *out = ',';
            out += i != 0;
            out = m_Fields[i].Print(out, record);
        }
        return out;
    }
    // The same, appended to out, with room for what the fields hold only.
    void Append(std::string& out, const char* record) const;

private:
    std::vector<SField> m_Fields;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
