#include "goods/xlsreader/WorkbookWindow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kLastSector = 0xFFFFFFFA;
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatEntries = 109;
constexpr size_t kDirectoryEntrySize = 128;
// The window and sheet list come before the string table; a stream whose
// first 32 MiB hold neither is not read further.
constexpr size_t kStreamPrefixLimit = size_t(32) << 20;

uint16_t U16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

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
        const uint16_t shift = U16(header + 0x1E);
        const uint16_t miniShift = U16(header + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorSize = size_t(1) << shift;
        m_miniCutoff = U32(header + 0x38);
        m_sectorCount =
            (m_file.Size() - std::min<uint64_t>(m_file.Size(), m_sectorSize)) / m_sectorSize;
        m_firstDirectory = U32(header + 0x30);
        m_firstMiniFat = U32(header + 0x3C);

        // The FAT's own sectors: 109 in the header, the rest in DIFAT sectors.
        const uint32_t fatSectors = U32(header + 0x2C);
        if (fatSectors == 0 || fatSectors > m_sectorCount)
            return false;
        std::vector<uint32_t> fatIds;
        for (size_t i = 0; i < kHeaderDifatEntries && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(U32(header + 0x4C + 4 * i));
        uint32_t difat = U32(header + 0x44);
        std::vector<uint8_t> sector(m_sectorSize);
        for (uint64_t steps = 0; fatIds.size() < fatSectors; ++steps) {
            if (difat > kLastSector || steps > m_sectorCount || !ReadSector(difat, sector.data()))
                return false;
            const size_t entries = m_sectorSize / 4 - 1;
            for (size_t i = 0; i < entries && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(U32(sector.data() + 4 * i));
            difat = U32(sector.data() + m_sectorSize - 4);
        }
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
        if (!ReadChain(m_firstDirectory, size_t(64) << 20, &directory)
            || directory.size() < kDirectoryEntrySize)
            return false;
        const uint8_t *root = directory.data();
        for (size_t at = 0; at + kDirectoryEntrySize <= directory.size();
             at += kDirectoryEntrySize) {
            const uint8_t *entry = directory.data() + at;
            if (entry[0x42] != 2) // a stream
                continue;
            for (size_t n = 0; n < nameCount; ++n) {
                if (NameIs(entry, names[n]))
                    return ReadEntry(root, entry, limit, out);
            }
        }
        return false;
    }

private:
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
        if (size >= m_miniCutoff) {
            if (!ReadChain(U32(entry + 0x74), wanted, out) || out->size() < wanted)
                return false;
            out->resize(wanted);
            return true;
        }
        // A small stream lives in the mini stream, 64-byte pieces chained by
        // the mini FAT; the root entry's chain holds the mini stream.
        std::vector<uint8_t> miniStream, miniFatBytes;
        if (!ReadChain(U32(root + 0x74), size_t(m_sectorCount) * m_sectorSize, &miniStream)
            || !ReadChain(m_firstMiniFat, size_t(m_sectorCount) * m_sectorSize, &miniFatBytes))
            return false;
        const size_t miniEntries = miniFatBytes.size() / 4;
        out->clear();
        uint32_t id = U32(entry + 0x74);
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
    if (m_fd < 0 || offset > m_size || size > m_size - offset)
        return false;
    auto *bytes = static_cast<uint8_t *>(out);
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
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t type = U16(stream.data() + at);
        const size_t length = U16(stream.data() + at + 2);
        const uint8_t *data = stream.data() + at + 4;
        if (length > stream.size() - at - 4)
            break;
        if (at == 0 && type != kBof)
            return std::nullopt;
        if (type == kEof || type == kFilePass)
            break;
        if (type == kWindow1 && !windowSeen && length >= 12) {
            window.selectedTab = U16(data + 10);
            windowSeen = true;
        } else if (type == kBoundSheet && length >= 6) {
            window.sheets.push_back({data[5]});
        } else if (windowSeen && !window.sheets.empty()) {
            break; // the sheet list is over
        }
        at += 4 + length;
    }
    if (!windowSeen || window.sheets.empty() || window.selectedTab >= window.sheets.size())
        return std::nullopt;
    return window;
}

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
