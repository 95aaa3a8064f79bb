// The sort key of a record list: an order-preserving encoding of its records, fitted to the
// values that the list holds, whose first 64 bits order most records by themselves.
#ifndef RAEVAL_SORTKEY_H
#define RAEVAL_SORTKEY_H

#include "common/stdafx.h"
#include "table/RecordLayout.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Bits that tell apart the values 0 to largest.
inline size_t BitsFor(uint64_t largest)
{
    size_t bits = 0;
    while (bits < 64 && (largest >> bits) != 0)
    {
        ++bits;
    }
    return bits;
}

// The distinct texts of one char(N) field over a record list, each with its rank among them in
// the order of texts (strcmp's), so that a text's rank orders as the text does and takes a few
// bits instead of its N + 1 bytes. The texts stay in the records, which must outlive it.
class CTextRanks
{
public:
    // The texts of field in the records of lists; false, holding nothing, when they are more
    // than most.
    bool Collect(const std::vector<const std::vector<char*>*>& lists, const SField& field,
                 size_t most);

    size_t GetCount() const { return m_Count; }
    // The rank of the field's text in record, which must be one of the texts collected.
    uint32_t RankOf(const char* record) const
    {
        const char* text = m_Field.Text(record);
        const size_t length = m_Field.TextLength(record);
        const size_t mask = m_Slots.size() - 1;
        for (size_t slot = HashText(text, length) & mask;; slot = (slot + 1) & mask)
        {
            const SSlot& entry = m_Slots[slot];
            if (entry.text != nullptr && entry.length == length &&
                SameText(entry.text, text, length))
            {
                return entry.rank;
            }
        }
    }

private:
    // The texts of records not yet collected, while they are at most most.
    bool Add(const std::vector<char*>& records, size_t most);
    void SetRanks();

    struct SSlot
    {
        const char* text;  // nullptr when free
        uint32_t length;
        uint32_t rank;
    };

    // Texts are hashed and compared a word at a time, without a library call for each: a text
    // of 8 bytes or more as its whole words and the word that ends it (which overlaps the one
    // before), a shorter one as one word with the bytes past it cleared. No read goes past the
    // text or, for a short text, past its field.
    static uint64_t Load(const char* bytes)
    {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    uint64_t ShortWord(const char* text, size_t length) const
    {
        if (m_Field.size >= 8)
        {
            // The first length bytes in memory order, whatever the host's byte order.
            static const char kPrefix[16] = {'\xFF', '\xFF', '\xFF', '\xFF',
                                             '\xFF', '\xFF', '\xFF', '\xFF'};
            return Load(text) & Load(kPrefix + 8 - length);
        }
        uint64_t word = 0;
        for (size_t i = 0; i < length; ++i)
        {
            word |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
        }
        return word;
    }
    uint64_t HashText(const char* text, size_t length) const
    {
        const uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
        uint64_t hash = length;
        if (length < 8)
        {
            hash = (hash ^ ShortWord(text, length)) * kMultiplier;
            return hash ^ (hash >> 32);
        }
        for (size_t i = 0; i + 8 < length; i += 8)
        {
            hash = (hash ^ Load(text + i)) * kMultiplier;
        }
        hash = (hash ^ Load(text + length - 8)) * kMultiplier;
        return hash ^ (hash >> 32);
    }
    // Whether two texts of length bytes are the same.
    bool SameText(const char* first, const char* second, size_t length) const
    {
        if (length < 8)
        {
            return ShortWord(first, length) == ShortWord(second, length);
        }
        for (size_t i = 0; i + 8 < length; i += 8)
        {
            if (Load(first + i) != Load(second + i))
            {
                return false;
            }
        }
        return Load(first + length - 8) == Load(second + length - 8);
    }

    SField m_Field = {};
    std::vector<SSlot> m_Slots;
    size_t m_Count = 0;
};

// The key in which the fields follow one another, each in as few bits as the list needs: an int
// as its distance from the list's lowest value of that field, in the bits of the largest
// distance; a text, where the words of many records would tie without it and its field holds
// few distinct texts, as its rank among them; any other text as its N + 1 bytes, padded with
// zeros. Comparing two keys bit by bit orders their records as
// the layout's Compare does, and equal keys mean equal records; fields whose values are all
// equal take no bits at all. Only the first 64 bits are ever made: where they tie and the key
// is longer, the records themselves are compared.
class CSortKey
{
public:
    // Fitted to the records, which are the only ones that Word may be given, of the layout.
    CSortKey(const CRecordLayout& layout, const std::vector<char*>& records)
        : CSortKey(layout, std::vector<const std::vector<char*>*>{&records})
    {
    }
    // Fitted to the records of several lists at once, so that the words of records of
    // different lists compare as the records do (the operands of a merge).
    CSortKey(const CRecordLayout& layout, const std::vector<const std::vector<char*>*>& lists);

    // The first 64 bits of the record's key, the first bit highest.
    uint64_t Word(const char* record) const;
    // Whether the first 64 bits are the whole key: equal words mean equal records.
    bool IsWhole() const { return m_Bits <= 64; }
    // Whether the key is whole and leaves the word's lowest bits free for the positions in a
    // list of count records: those bits of every word are zero.
    bool LeavesRoomFor(size_t count) const
    {
        return m_Bits + BitsFor(count == 0 ? 0 : count - 1) <= 64;
    }

private:
    enum class EEncoding
    {
        DISTANCE,
        RANK,
        BYTES
    };
    struct SSegment
    {
        SField field;
        EEncoding encoding;
        size_t start;  // the bit at which the field's encoding begins
        size_t bits;
        uint32_t low;  // DISTANCE: the lowest value, as unsigned
        size_t ranks;  // RANK: its index in m_Ranks
    };

    // The segments of the fields, each int in the bits of its range, each text by its bytes or,
    // where rankTexts, by its rank among the records' texts.
    void Lay(const std::vector<SField>& fields, const std::vector<std::pair<int, int>>& ranges,
             const std::vector<const std::vector<char*>*>& lists, bool rankTexts);
    // Whether words of records spread over one list tie: with a sample of a few thousand, any
    // tie means that many records of the whole list tie. Lists are sampled each on its own:
    // the same record in two lists is no tie that sorting one of them meets.
    bool WordsTieInSample(const std::vector<char*>& records) const;

    std::vector<SSegment> m_Segments;  // those that begin within the first 64 bits
    std::vector<CTextRanks> m_Ranks;
    size_t m_Bits = 0;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
