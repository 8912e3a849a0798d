/*
 * Reads an .xls file's compound-file container directly. CompoundFile checks the header, rebuilds
 * the FAT from the header and DIFAT entries, and follows sector and mini-sector chains to fetch
 * the Workbook or Book stream. ReadWorkbookWindow scans the globals at the start of that stream
 * for the selected tab and the sheet list. SelectedWorksheet maps that tab to an index among a
 * reader's sheets, whose count may cover every sheet or only the worksheets. ReadSheetFormulas
 * reads the whole stream, finds the same sheet by its recorded offset, and collects its formula
 * cells with their saved results. FileByteSource supplies bounded positional reads for all of
 * this.
 */
#include "goods/xlsreader/WorkbookWindow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// kEndOfChain ends a chain. Any id above kLastSector is a marker and never a sector, so chain
// walks refuse it.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kLastSector = 0xFFFFFFFA;
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatEntries = 109;
constexpr size_t kDirectoryEntrySize = 128;
// The window and sheet list come before the string table; a stream whose
// first 32 MiB hold neither is not read further.
constexpr size_t kStreamPrefixLimit = size_t(32) << 20;

// Little-endian reads; callers make sure the bytes lie inside their buffer.
uint16_t U16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Holds a reference to the ByteSource, which must outlive it. Open must succeed first, because
// ReadChain and ReadStream rely on the FAT and the header fields it fills in.
class CompoundFile
{
public:
    explicit CompoundFile(const ByteSource &file) : m_file(file) {}

    bool Open()
    {
        uint8_t header[kHeaderSize];
        static const uint8_t magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (!m_file.Read(0, header, sizeof header) || memcmp(header, magic, sizeof magic) != 0)
            return false;
        // The header gives sizes as powers of two. Only 512- or 4096-byte sectors and 64-byte mini
        // sectors are accepted, which matches the fixed 64 in ReadEntry.
        const uint16_t shift = U16(header + 0x1E);
        const uint16_t miniShift = U16(header + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorSize = size_t(1) << shift;
        m_miniCutoff = U32(header + 0x38);
        // The header occupies the first sector's worth of bytes, so sector i starts at (i + 1) *
        // sectorSize. A 5,120-byte file with 512-byte sectors holds (5,120 - 512) / 512 = 9
        // sectors, and a file smaller than one sector holds none.
        m_sectorCount =
            (m_file.Size() - std::min<uint64_t>(m_file.Size(), m_sectorSize)) / m_sectorSize;
        m_firstDirectory = U32(header + 0x30);
        m_firstMiniFat = U32(header + 0x3C);

        // The FAT's own sectors: 109 in the header, the rest in DIFAT sectors.
        const uint32_t fatSectors = U32(header + 0x2C);
        // The FAT cannot span more sectors than the file holds, and this also bounds the DIFAT
        // walk below.
        if (fatSectors == 0 || fatSectors > m_sectorCount)
            return false;
        std::vector<uint32_t> fatIds;
        // Takes only as many header entries as the FAT has sectors.
        for (size_t i = 0; i < kHeaderDifatEntries && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(U32(header + 0x4C + 4 * i));
        uint32_t difat = U32(header + 0x44);
        std::vector<uint8_t> sector(m_sectorSize);
        // Each DIFAT sector holds sectorSize/4 - 1 ids (127 for 512 bytes) and ends with the id of
        // the next DIFAT sector. More steps than there are sectors means a cycle, and a marker id
        // means the chain ended before all the FAT sectors were found.
        for (uint64_t steps = 0; fatIds.size() < fatSectors; ++steps) {
            if (difat > kLastSector || steps > m_sectorCount || !ReadSector(difat, sector.data()))
                return false;
            const size_t entries = m_sectorSize / 4 - 1;
            for (size_t i = 0; i < entries && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(U32(sector.data() + 4 * i));
            difat = U32(sector.data() + m_sectorSize - 4);
        }
        // Each FAT sector is read whole, which gives sectorSize/4 entries per sector (128 at 512
        // bytes).
        m_fat.reserve(fatIds.size() * (m_sectorSize / 4));
        for (const uint32_t id : fatIds) {
            if (!ReadSector(id, sector.data()))
                return false;
            for (size_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(U32(sector.data() + 4 * i));
        }
        return true;
    }

    // Up to `limit` bytes of the chain from `start` (whole sectors).
    bool ReadChain(uint32_t start, size_t limit, std::vector<uint8_t> *out) const
    {
        out->clear();
        uint32_t id = start;
        // Whole sectors are appended until limit is reached, so out can pass limit by less than
        // one sector; callers that need an exact length trim it.
        for (uint64_t steps = 0; id != kEndOfChain && out->size() < limit; ++steps) {
            // No chain holds more sectors than the file: a loop ends here.
            if (id > kLastSector || id >= m_fat.size() || steps >= m_sectorCount)
                return false;
            const size_t at = out->size();
            out->resize(at + m_sectorSize);
            if (!ReadSector(id, out->data() + at))
                return false;
            id = m_fat[id];
        }
        return true;
    }

    // The first `limit` bytes (or fewer) of the stream named `name` (ASCII,
    // any case) stored anywhere in the file.
    bool ReadStream(const char *const names[], size_t nameCount, size_t limit,
                    std::vector<uint8_t> *out) const
    {
        std::vector<uint8_t> directory;
        // The directory chain is capped at 64 MiB. Its first 128-byte entry is the root, whose
        // start sector ReadEntry uses to find the mini stream.
        if (!ReadChain(m_firstDirectory, size_t(64) << 20, &directory)
            || directory.size() < kDirectoryEntrySize)
            return false;
        const uint8_t *root = directory.data();
        for (size_t at = 0; at + kDirectoryEntrySize <= directory.size();
             at += kDirectoryEntrySize) {
            const uint8_t *entry = directory.data() + at;
            if (entry[0x42] != 2) // a stream
                continue;
            // The first stream in directory order that matches any of the names is read, so a file
            // holding both Workbook and Book gives whichever comes first.
            for (size_t n = 0; n < nameCount; ++n) {
                if (NameIs(entry, names[n]))
                    return ReadEntry(root, entry, limit, out);
            }
        }
        return false;
    }

private:
    // Directory names are UTF-16 with a terminator, and the stored length counts bytes including
    // it, so "Book" must record 10. Any unit outside ASCII fails the match.
    static bool NameIs(const uint8_t *entry, const char *name)
    {
        const size_t length = strlen(name);
        if (U16(entry + 0x40) != 2 * (length + 1))
            return false;
        for (size_t i = 0; i < length; ++i) {
            const uint16_t c = U16(entry + 2 * i);
            if (c > 0x7F || tolower(c) != tolower(uint8_t(name[i])))
                return false;
        }
        return true;
    }

    bool ReadEntry(const uint8_t *root, const uint8_t *entry, size_t limit,
                   std::vector<uint8_t> *out) const
    {
        const uint64_t size = U32(entry + 0x78); // the high half is unused in version 3
        const size_t wanted = size_t(std::min<uint64_t>(size, limit));
        // Streams at or above the cutoff live in regular sectors. Their chain must yield at least
        // wanted bytes and is then trimmed to it: a 100,000-byte stream with limit 4,096 gives
        // 4,096 bytes.
        if (size >= m_miniCutoff) {
            if (!ReadChain(U32(entry + 0x74), wanted, out) || out->size() < wanted)
                return false;
            out->resize(wanted);
            return true;
        }
        // A small stream lives in the mini stream, 64-byte pieces chained by
        // the mini FAT; the root entry's chain holds the mini stream.
        std::vector<uint8_t> miniStream, miniFatBytes;
        // The mini stream and the mini FAT are each read whole, bounded by the file's size in
        // sectors.
        if (!ReadChain(U32(root + 0x74), size_t(m_sectorCount) * m_sectorSize, &miniStream)
            || !ReadChain(m_firstMiniFat, size_t(m_sectorCount) * m_sectorSize, &miniFatBytes))
            return false;
        const size_t miniEntries = miniFatBytes.size() / 4;
        out->clear();
        uint32_t id = U32(entry + 0x74);
        // Each mini id picks 64 bytes of the mini stream and its own entry in the mini FAT. The
        // step count is capped at the number of mini FAT entries, so a cycle fails instead of
        // looping.
        for (size_t steps = 0; out->size() < wanted; ++steps) {
            if (id >= miniEntries || steps > miniEntries
                || (size_t(id) + 1) * 64 > miniStream.size())
                return false;
            out->insert(out->end(), miniStream.begin() + id * 64,
                        miniStream.begin() + (id + 1) * 64);
            id = U32(miniFatBytes.data() + 4 * size_t(id));
        }
        out->resize(wanted);
        return true;
    }

    // Ids count from the end of the header; an id at or past the sector count is refused before
    // any read.
    bool ReadSector(uint32_t id, uint8_t *out) const
    {
        return id < m_sectorCount
               && m_file.Read((uint64_t(id) + 1) * m_sectorSize, out, m_sectorSize);
    }

    const ByteSource &m_file;
    size_t m_sectorSize = 512;
    uint64_t m_sectorCount = 0;
    uint32_t m_miniCutoff = 4096;
    uint32_t m_firstDirectory = kEndOfChain;
    uint32_t m_firstMiniFat = kEndOfChain;
    std::vector<uint32_t> m_fat;
};

} // namespace

// A failed open leaves m_fd negative, so every Read then fails.
FileByteSource::FileByteSource(const char *path)
{
    m_fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (m_fd >= 0 && fstat(m_fd, &info) == 0 && info.st_size >= 0)
        m_size = uint64_t(info.st_size);
}

FileByteSource::~FileByteSource()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool FileByteSource::Read(uint64_t offset, void *out, size_t size) const
{
    // Refuses any range past the recorded size, comparing size with what remains after offset so
    // nothing can overflow.
    if (m_fd < 0 || offset > m_size || size > m_size - offset)
        return false;
    auto *bytes = static_cast<uint8_t *>(out);
    // pread may return fewer bytes than asked, so this loops until the range is full. It retries
    // on EINTR and fails at end of file or on any other error.
    for (size_t done = 0; done < size;) {
        const ssize_t got = pread(m_fd, bytes + done, size - done, off_t(offset + done));
        if (got > 0)
            done += size_t(got);
        else if (got == 0 || errno != EINTR)
            return false;
    }
    return true;
}

std::optional<WorkbookWindow> ReadWorkbookWindow(const ByteSource &file)
{
    CompoundFile compound(file);
    static const char *const names[] = {"Workbook", "Book"};
    std::vector<uint8_t> stream;
    if (!compound.Open() || !compound.ReadStream(names, 2, kStreamPrefixLimit, &stream))
        return std::nullopt;

    // Records of the workbook globals: type and length (2 bytes each), data.
    constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F;
    constexpr uint16_t kWindow1 = 0x003D, kBoundSheet = 0x0085;
    WorkbookWindow window;
    bool windowSeen = false;
    // Each record is a 2-byte type, a 2-byte length and its data. A record cut off at the end of
    // the prefix stops the scan with whatever was seen so far.
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t type = U16(stream.data() + at);
        const size_t length = U16(stream.data() + at + 2);
        const uint8_t *data = stream.data() + at + 4;
        if (length > stream.size() - at - 4)
            break;
        // A stream that does not open with BOF is not taken as a workbook.
        if (at == 0 && type != kBof)
            return std::nullopt;
        // The scan ends at the globals' EOF or at FILEPASS; either way the result rests only on
        // the records before it.
        if (type == kEof || type == kFilePass)
            break;
        // Only the first WINDOW1 counts, and its selected tab is the 16-bit value at offset 10 of
        // its data.
        if (type == kWindow1 && !windowSeen && length >= 12) {
            window.selectedTab = U16(data + 10);
            windowSeen = true;
        } else if (type == kBoundSheet && length >= 6) {
            // BOUNDSHEET data gives the sheet's stream offset in its first four bytes and its type
            // in the sixth.
            window.sheets.push_back({data[5], U32(data)});
        } else if (windowSeen && !window.sheets.empty()) {
            break; // the sheet list is over
        }
        at += 4 + length;
    }
    // No window is returned without a WINDOW1, without any sheet, or when the tab lies beyond the
    // list.
    if (!windowSeen || window.sheets.empty() || window.selectedTab >= window.sheets.size())
        return std::nullopt;
    return window;
}

// The tab must be a worksheet (type 0). When the reader counts every sheet, the tab itself is the
// index; when it counts only worksheets, the index is the number of worksheets before the tab.
// Types 0, 2, 0, 0 with tab 3 and three reader sheets give 2. Any other count gives no answer.
std::optional<unsigned> SelectedWorksheet(const WorkbookWindow &window, unsigned readerSheets)
{
    if (window.selectedTab >= window.sheets.size() || window.sheets[window.selectedTab].type != 0)
        return std::nullopt;
    if (readerSheets == window.sheets.size())
        return window.selectedTab;
    unsigned worksheets = 0, before = 0;
    for (size_t i = 0; i < window.sheets.size(); ++i) {
        if (window.sheets[i].type == 0) {
            before += i < window.selectedTab ? 1 : 0;
            ++worksheets;
        }
    }
    if (readerSheets != worksheets)
        return std::nullopt;
    return before;
}

namespace {

constexpr uint16_t kBofRecord = 0x0809, kEofRecord = 0x000A, kFilePassRecord = 0x002F;
constexpr uint16_t kFormulaRecord = 0x0006, kStringRecord = 0x0207, kContinueRecord = 0x003C;
constexpr uint16_t kShrFmlaRecord = 0x04BC, kArrayRecord = 0x0221, kTableRecord = 0x0236;

// Encodes one code point as one to four UTF-8 bytes; Utf16ToUtf8 only passes values below
// 0x110000.
void AppendUtf8(std::string &out, uint32_t code)
{
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

// A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. A surrogate of either kind standing alone becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<uint16_t> &units)
{
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] < 0xE000) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// Gives the displayed name of a cell error code; any code not listed becomes "#ERROR".
std::string ErrorName(uint8_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    }
    return "#ERROR";
}

// The workbook stream seen as records; every step is checked against its end.
class RecordCursor
{
public:
    explicit RecordCursor(const std::vector<uint8_t> &stream, size_t at)
        : m_stream(stream), m_next(at)
    {
    }
    // False at the end of the stream or when the record there is cut.
    bool Next()
    {
        // Checks the 4-byte header and then the declared length against what remains, without
        // overflow. On failure, type, data and size keep the previous record.
        if (m_next > m_stream.size() || m_stream.size() - m_next < 4)
            return false;
        const size_t length = U16(m_stream.data() + m_next + 2);
        if (length > m_stream.size() - m_next - 4)
            return false;
        type = U16(m_stream.data() + m_next);
        data = m_stream.data() + m_next + 4;
        size = length;
        m_next += 4 + length;
        return true;
    }
    uint16_t type = 0;
    const uint8_t *data = nullptr;
    size_t size = 0;

private:
    const std::vector<uint8_t> &m_stream;
    size_t m_next;
};

// The text of a STRING record, which CONTINUE records may carry on (each
// continuation starts with its own flags byte). False when it is cut.
bool ReadStringRecord(RecordCursor &records, std::string *text)
{
    // Needs a 16-bit character count and a flags byte; bit 0x01 of flags selects two-byte units
    // over one-byte ones.
    if (records.size < 3)
        return false;
    const size_t count = U16(records.data);
    uint8_t flags = records.data[2];
    size_t at = 3;
    if (flags & 0x08) // rich text: a count of runs before the characters
        at += 2;
    if (flags & 0x04) // extended: a size before the characters
        at += 4;
    std::vector<uint16_t> units;
    units.reserve(count);
    // Characters are read until the count is reached. When a record runs out, the next record must
    // be a CONTINUE whose first byte gives the width again, so a text can switch width part-way.
    // The cursor is left on the last record used, and any run or extended data after the
    // characters is not read.
    while (units.size() < count) {
        const size_t width = (flags & 0x01) ? 2 : 1;
        while (units.size() < count && at + width <= records.size) {
            units.push_back(width == 2 ? U16(records.data + at) : records.data[at]);
            at += width;
        }
        if (units.size() == count)
            break;
        if (!records.Next() || records.type != kContinueRecord || records.size < 1)
            return false;
        flags = records.data[0];
        at = 1;
    }
    *text = Utf16ToUtf8(units);
    return true;
}

} // namespace

// Yields the formula cells of one reader sheet with their saved results: std::nullopt for any
// structural fault, and an empty list for an encrypted stream.
std::optional<std::vector<FormulaCell>>
ReadSheetFormulas(const ByteSource &file, unsigned readerSheet, unsigned readerSheets)
{
    CompoundFile compound(file);
    static const char *const names[] = {"Workbook", "Book"};
    std::vector<uint8_t> stream;
    // Unlike ReadWorkbookWindow, this reads the stream up to the whole file's size, since a
    // sheet's records can lie anywhere in it.
    if (!compound.Open()
        || !compound.ReadStream(names, 2, size_t(std::min<uint64_t>(file.Size(), SIZE_MAX)),
                                &stream))
        return std::nullopt;

    // The sheet list of the workbook globals.
    std::vector<WorkbookSheet> sheets;
    RecordCursor globals(stream, 0);
    if (!globals.Next() || globals.type != kBofRecord || globals.size < 2)
        return std::nullopt;
    // The BOF version decides whether STRING records are decoded below; only 0x0600 counts as
    // biff8.
    const bool biff8 = U16(globals.data) == 0x0600;
    // Walks the globals to their EOF and collects BOUNDSHEET (0x0085) entries as
    // ReadWorkbookWindow does, but does not stop once the list ends.
    for (;;) {
        if (!globals.Next())
            return std::nullopt;
        if (globals.type == kEofRecord)
            break;
        if (globals.type == kFilePassRecord)
            return std::vector<FormulaCell>(); // encrypted: refused before this
        if (globals.type == 0x0085 && globals.size >= 6)
            sheets.push_back({globals.data[5], U32(globals.data)});
    }
    const WorkbookSheet *sheet = nullptr;
    // The mapping of SelectedWorksheet run the other way: an index among all sheets when the
    // counts match, otherwise an index among worksheets only, whose total must equal readerSheets.
    if (readerSheets == sheets.size() && readerSheet < sheets.size()) {
        sheet = &sheets[readerSheet];
    } else {
        unsigned worksheets = 0;
        for (const WorkbookSheet &each : sheets) {
            if (each.type == 0 && worksheets++ == readerSheet)
                sheet = &each;
        }
        if (worksheets != readerSheets)
            sheet = nullptr;
    }
    if (!sheet)
        return std::nullopt;

    std::vector<FormulaCell> cells;
    // The sheet's substream starts at the offset its BOUNDSHEET recorded and must open with BOF.
    RecordCursor records(stream, sheet->bofOffset);
    if (!records.Next() || records.type != kBofRecord)
        return std::nullopt;
    bool textPending = false; // a text result waits for its STRING record
    // Depth counts nested BOFs, so records inside an embedded substream are skipped; the sheet
    // ends when its own EOF brings depth to zero.
    for (unsigned depth = 1; depth > 0;) {
        if (!records.Next())
            return std::nullopt; // the sheet runs past the stream
        // A text result's STRING must come next, with only SHRFMLA, ARRAY or TABLE records allowed
        // between them; any other record fails the sheet.
        if (textPending && records.type != kStringRecord && records.type != kShrFmlaRecord
            && records.type != kArrayRecord && records.type != kTableRecord)
            return std::nullopt;
        switch (records.type) {
        case kBofRecord: // an embedded chart's own substream
            ++depth;
            break;
        case kEofRecord:
            --depth;
            break;
        case kFormulaRecord: {
            if (depth != 1)
                break;
            // The row and column sit at 0 and 2, the 8-byte result at 6 and the options at 14, so
            // fewer than 20 bytes is refused.
            if (records.size < 20)
                return std::nullopt;
            const uint8_t *d = records.data;
            FormulaCell cell;
            cell.row = U16(d);
            cell.column = U16(d + 2);
            const uint8_t *result = d + 6;
            const uint16_t options = U16(d + 14);
            // A result whose last two bytes are both 0xFF is not a double. Its first byte then
            // gives the kind: 0 text, 1 boolean, 2 error.
            const bool special = result[6] == 0xFF && result[7] == 0xFF;
            if (!special) {
                cell.kind = FormulaCell::Number;
                // Any other eight bytes are the double itself, copied as they are.
                memcpy(&cell.number, result, sizeof cell.number);
            } else if (result[0] == 0) {
                cell.kind = FormulaCell::Text;
                textPending = true;
            } else if (result[0] == 1) {
                cell.kind = FormulaCell::Boolean;
                cell.number = result[2] ? 1 : 0;
            } else if (result[0] == 2) {
                cell.kind = FormulaCell::Error;
                cell.text = ErrorName(result[2]);
            } else {
                // An empty text is what a writer that does not calculate
                // leaves in place of a result: no value to trust.
                cell.kind = FormulaCell::Uncalculated;
            }
            // Always-calculate or calculate-on-load: the saved result is stale.
            if (options & 0x0003)
                cell.kind = FormulaCell::Uncalculated;
            // Older files store text results in their code page, not read here.
            if (textPending && !biff8)
                cell.kind = FormulaCell::Uncalculated;
            // Pushed before its STRING is read, so that record can fill in cells.back().
            cells.push_back(cell);
            break;
        }
        case kStringRecord:
            // A STRING with no text result waiting belongs to no formula collected here and is
            // skipped.
            if (!textPending)
                break;
            textPending = false;
            // In older files the wait ends here, but the cell stays Uncalculated and the text is
            // not read.
            if (!biff8)
                break;
            if (!ReadStringRecord(records, &cells.back().text))
                return std::nullopt;
            break;
        default:
            break;
        }
    }
    if (textPending)
        return std::nullopt;
    return cells;
}
