#pragma once

// Which sheet tab an .xls workbook had selected when it was saved: the
// WINDOW1 record of the workbook stream inside the compound file. Plain C++
// (the reader process links no Qt); every read is checked against the file's
// size, chains are walked at most once per sector, and no more than a bounded
// prefix of the stream is looked at, so a damaged file gives "unknown".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // False unless all `size` bytes at `offset` were read.
    virtual bool Read(uint64_t offset, void *out, size_t size) const = 0;
};

// A file read with pread; Size() is its size when opened.
class FileByteSource : public ByteSource
{
public:
    explicit FileByteSource(const char *path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource &) = delete;
    FileByteSource &operator=(const FileByteSource &) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, void *out, size_t size) const override;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// One sheet of the workbook's list (BOUNDSHEET), in tab order.
struct WorkbookSheet
{
    uint8_t type = 0;       // 0 worksheet, 1 macro sheet, 2 chart, 6 module
    uint32_t bofOffset = 0; // of its substream in the workbook stream
};

struct WorkbookWindow
{
    unsigned selectedTab = 0; // index into sheets
    std::vector<WorkbookSheet> sheets;
};

// Nothing when the file is no compound file with a workbook stream, or the
// stream names no window or no sheets before its end.
std::optional<WorkbookWindow> ReadWorkbookWindow(const ByteSource &file);

// The selected tab as an index among `readerSheets` sheets that the reader
// lists: all tabs, or only the worksheets. Nothing when the selected tab is
// not a worksheet or the counts do not match.
std::optional<unsigned> SelectedWorksheet(const WorkbookWindow &window, unsigned readerSheets);

// A formula cell of a worksheet as saved: its result when the file holds one
// the reader can trust, Uncalculated when it does not (a writer that does not
// calculate leaves a placeholder and asks for a calculation on load).
struct FormulaCell
{
    enum Kind : uint8_t { Number, Text, Boolean, Error, Uncalculated };
    uint16_t row = 0; // from 0
    uint16_t column = 0;
    Kind kind = Uncalculated;
    double number = 0; // Number; 0 or 1 for Boolean
    std::string text;  // Text in UTF-8; Error as its "#..." name
};

// The formula cells of the sheet the reader lists as `readerSheet` of
// `readerSheets` (all tabs, or only the worksheets). Nothing when the file's
// records are cut or out of place, which makes the file damaged.
std::optional<std::vector<FormulaCell>>
ReadSheetFormulas(const ByteSource &file, unsigned readerSheet, unsigned readerSheets);
