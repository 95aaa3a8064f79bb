#include "common/stdafx.h"
#include "table/SortKey.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// A field takes a rank only when its texts are this few: the table of them stays within the
// cache, and a list of distinct texts gives up after this many.
const size_t kMostRankedTexts = size_t(1) << 16;

}  // namespace

bool CTextRanks::Collect(const std::vector<const std::vector<char*>*>& lists, const SField& field,
                         size_t most)
{
    m_Field = field;
    m_Slots.assign(64, SSlot{nullptr, 0, 0});
    m_Count = 0;
    for (const std::vector<char*>* records : lists)
    {
        if (!Add(*records, most))
        {
            m_Slots.clear();
            m_Count = 0;
            return false;
        }
    }
    SetRanks();
    return true;
}

bool CTextRanks::Add(const std::vector<char*>& records, size_t most)
{
    const SField& field = m_Field;
    for (const char* record : records)
    {
        const char* text = field.Text(record);
        const size_t length = field.TextLength(record);
        size_t mask = m_Slots.size() - 1;
        size_t slot = HashText(text, length) & mask;
        while (m_Slots[slot].text != nullptr &&
               !(m_Slots[slot].length == length && SameText(m_Slots[slot].text, text, length)))
        {
            slot = (slot + 1) & mask;
        }
        if (m_Slots[slot].text != nullptr)
        {
            continue;
        }
        if (m_Count == most)
        {
            return false;
        }
        m_Slots[slot] = SSlot{text, static_cast<uint32_t>(length), 0};
        if (++m_Count * 2 > m_Slots.size())
        {
            std::vector<SSlot> old(m_Slots.size() * 2, SSlot{nullptr, 0, 0});
            old.swap(m_Slots);
            mask = m_Slots.size() - 1;
            for (const SSlot& entry : old)
            {
                if (entry.text != nullptr)
                {
                    size_t to = HashText(entry.text, entry.length) & mask;
                    while (m_Slots[to].text != nullptr)
                    {
                        to = (to + 1) & mask;
                    }
                    m_Slots[to] = entry;
                }
            }
        }
    }
    return true;
}

// Ranks in the order of texts: by unsigned bytes, a text before the longer ones it begins.
void CTextRanks::SetRanks()
{
    std::vector<SSlot*> ordered;
    ordered.reserve(m_Count);
    for (SSlot& entry : m_Slots)
    {
        if (entry.text != nullptr)
        {
            ordered.push_back(&entry);
        }
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const SSlot* first, const SSlot* second)
              { return std::strcmp(first->text, second->text) < 0; });
    for (size_t rank = 0; rank < ordered.size(); ++rank)
    {
        ordered[rank]->rank = static_cast<uint32_t>(rank);
    }
}

CSortKey::CSortKey(const CRecordLayout& layout, const std::vector<const std::vector<char*>*>& lists)
{
    // The lowest and highest value of each int field, in one pass over the records.
    const std::vector<SField>& fields = layout.GetFields();
    std::vector<std::pair<int, int>> ranges(
        fields.size(), {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    for (const std::vector<char*>* records : lists)
    {
        for (const char* record : *records)
        {
            for (size_t f = 0; f < fields.size(); ++f)
            {
                if (fields[f].isInt)
                {
                    const int value = fields[f].ReadInt(record);
                    ranges[f].first = std::min(ranges[f].first, value);
                    ranges[f].second = std::max(ranges[f].second, value);
                }
            }
        }
    }
    Lay(fields, ranges, lists, false);
    // Ranking texts costs two lookups a record; it pays only where the texts' bytes leave the
    // first words of many records equal, which a sample shows: a list whose leading columns
    // tell nearly every record apart (a unique key) never needs it.
    if (!IsWhole() && std::any_of(lists.begin(), lists.end(),
                                  [this](const std::vector<char*>* records)
                                  { return WordsTieInSample(*records); }))
    {
        Lay(fields, ranges, lists, true);
    }
}

void CSortKey::Lay(const std::vector<SField>& fields,
                   const std::vector<std::pair<int, int>>& ranges,
                   const std::vector<const std::vector<char*>*>& lists, bool rankTexts)
{
    const bool empty =
        std::all_of(lists.begin(), lists.end(),
                    [](const std::vector<char*>* records) { return records->empty(); });
    m_Segments.clear();
    m_Ranks.clear();
    m_Bits = 0;
    for (size_t f = 0; f < fields.size(); ++f)
    {
        const SField& field = fields[f];
        SSegment segment{field, EEncoding::BYTES, m_Bits, 8 * field.size, 0, 0};
        if (field.isInt)
        {
            // The distance between two ints always fits in 32 bits, taken as unsigned.
            segment.encoding = EEncoding::DISTANCE;
            segment.low = static_cast<uint32_t>(ranges[f].first);
            segment.bits =
                empty ? 0 : BitsFor(static_cast<uint32_t>(ranges[f].second) - segment.low);
        }
        else if (rankTexts && m_Bits < 64)
        {
            // Fields that begin past the first 64 bits are never encoded: their texts need no
            // ranks, and their length only tells that the key is longer.
            CTextRanks ranks;
            if (ranks.Collect(lists, field, kMostRankedTexts))
            {
                segment.encoding = EEncoding::RANK;
                segment.bits = BitsFor(ranks.GetCount() == 0 ? 0 : ranks.GetCount() - 1);
                segment.ranks = m_Ranks.size();
                m_Ranks.push_back(std::move(ranks));
            }
        }
        if (m_Bits < 64 && segment.bits != 0)
        {
            m_Segments.push_back(segment);
        }
        m_Bits += segment.bits;
    }
}

bool CSortKey::WordsTieInSample(const std::vector<char*>& records) const
{
    // At most one record in 16: on a short list, a sample of most of it would cost as much as
    // the ranks it decides on.
    const size_t kSample = 4096;
    const size_t step = std::max<size_t>(16, records.size() / kSample);
    std::vector<uint64_t> words;
    words.reserve(records.size() / step + 1);
    for (size_t i = 0; i < records.size(); i += step)
    {
        words.push_back(Word(records[i]));
    }
    std::sort(words.begin(), words.end());
    return std::adjacent_find(words.begin(), words.end()) != words.end();
}

uint64_t CSortKey::Word(const char* record) const
{
    uint64_t word = 0;
    // Each value of at most 32 bits is placed with its highest bit at its segment's start;
    // bits past the 64th fall off the right.
    auto place = [&word](uint64_t value, size_t start, size_t bits)
    {
        const size_t end = start + bits;
        word |= end <= 64 ? value << (64 - end) : value >> (end - 64);
    };
    for (const SSegment& segment : m_Segments)
    {
        switch (segment.encoding)
        {
            case EEncoding::DISTANCE:
                place(static_cast<uint32_t>(segment.field.ReadInt(record)) - segment.low,
                      segment.start, segment.bits);
                break;
            case EEncoding::RANK:
                place(m_Ranks[segment.ranks].RankOf(record), segment.start, segment.bits);
                break;
            case EEncoding::BYTES:
            {
                const char* text = segment.field.Text(record);
                for (size_t i = 0; i < segment.field.size && segment.start + 8 * i < 64; ++i)
                {
                    if (text[i] == 0)
                    {
                        break;  // the zeros that pad the text add nothing
                    }
                    place(static_cast<unsigned char>(text[i]), segment.start + 8 * i, 8);
                }
                break;
            }
        }
    }
    return word;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
