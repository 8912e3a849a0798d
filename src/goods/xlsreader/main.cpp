// lumora-xls-reader FILE: reads the active worksheet of an .xls workbook with
// FreeXL and writes its cells to standard output as XlsReaderFrames. FreeXL is
// known to overrun its buffers on some damaged files; running it in a process
// of its own keeps that memory apart from the program's, which only sees the
// frames, a crash or a non-zero exit. Before FreeXL sees the file the process
// is confined (ReaderConfinement.h): it can read FILE and nothing else of use.
#include "goods/XlsReaderFrames.h"
#include "goods/xlsreader/ReaderConfinement.h"
#include "goods/xlsreader/WorkbookWindow.h"

#include <fcntl.h>
#include <freexl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

namespace F = XlsReaderFrames;

// Frames collected in one buffer and written in large pieces.
class FrameWriter
{
public:
    void Frame(F::Tag tag, const std::string &payload)
    {
        m_buffer.push_back(char(tag));
        AppendNumber(m_buffer, uint32_t(payload.size()), 4);
        m_buffer += payload;
        if (m_buffer.size() >= kFlushSize)
            Flush();
    }
    bool Finish() { return Flush(); }

    static void AppendNumber(std::string &out, uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((value >> (8 * i)) & 0xFF));
    }

private:
    static constexpr size_t kFlushSize = 1 << 16;

    bool Flush()
    {
        for (size_t done = 0; m_ok && done < m_buffer.size();) {
            const ssize_t written =
                write(STDOUT_FILENO, m_buffer.data() + done, m_buffer.size() - done);
            if (written > 0)
                done += size_t(written);
            else if (errno != EINTR)
                m_ok = false;
        }
        m_buffer.clear();
        return m_ok;
    }

    std::string m_buffer;
    bool m_ok = true;
};

std::string FreeXlError(int code)
{
    return "FreeXL error " + std::to_string(code);
}

int Fail(FrameWriter &out, F::FailureKind kind, const std::string &detail)
{
    out.Frame(F::Failure, std::string(1, char(kind)) + detail);
    return out.Finish() ? 0 : 1;
}

// The payload of a cell frame, or nothing for a cell without a value.
bool CellPayload(unsigned int row, unsigned short column, const FreeXL_CellValue &cell,
                 std::string &payload)
{
    payload.clear();
    FrameWriter::AppendNumber(payload, row, 4);
    FrameWriter::AppendNumber(payload, column, 2);
    switch (cell.type) {
    case FREEXL_CELL_INT:
        payload.push_back(char(F::Int));
        FrameWriter::AppendNumber(payload, uint32_t(cell.value.int_value), 4);
        return true;
    case FREEXL_CELL_DOUBLE: {
        payload.push_back(char(F::Double));
        uint64_t bits = 0;
        static_assert(sizeof bits == sizeof cell.value.double_value);
        memcpy(&bits, &cell.value.double_value, sizeof bits);
        FrameWriter::AppendNumber(payload, bits, 8);
        return true;
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        payload.push_back(char(F::Text));
        break;
    case FREEXL_CELL_DATE:
        payload.push_back(char(F::Date));
        break;
    case FREEXL_CELL_DATETIME:
        payload.push_back(char(F::DateTime));
        break;
    case FREEXL_CELL_TIME:
        payload.push_back(char(F::Time));
        break;
    default:
        return false;
    }
    if (cell.value.text_value)
        payload += cell.value.text_value;
    return true;
}

// The payload of a formula cell's frame, or nothing for an empty result.
bool FormulaPayload(const FormulaCell &formula, std::string &payload)
{
    payload.clear();
    FrameWriter::AppendNumber(payload, formula.row, 4);
    FrameWriter::AppendNumber(payload, formula.column, 2);
    switch (formula.kind) {
    case FormulaCell::Uncalculated:
        return true;
    case FormulaCell::Number:
    case FormulaCell::Boolean: {
        payload.push_back(char(F::Double));
        uint64_t bits = 0;
        memcpy(&bits, &formula.number, sizeof bits);
        FrameWriter::AppendNumber(payload, bits, 8);
        return true;
    }
    case FormulaCell::Text:
    case FormulaCell::Error:
        payload.push_back(char(F::Text));
        payload += formula.text;
        return !formula.text.empty();
    }
    return false;
}

class FreeXlHandle
{
public:
    ~FreeXlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void *m_handle = nullptr;
};

int Run(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lumora-xls-reader FILE.xls\n");
        return 2;
    }
    // A larger pipe lets the reader run ahead of the program instead of
    // waiting for it every 64 KiB (no harm when the system refuses).
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    FrameWriter out;

    if (access(argv[1], R_OK) != 0)
        return Fail(out, F::Unreadable, std::string("cannot read the file: ") + strerror(errno));
    // FreeXL opens the file itself, and its known overruns happen inside
    // freexl_open: the limits must stand before it is called.
    const ReaderConfinement::Outcome confined =
        ReaderConfinement::Confine(argv[1], LUMORA_GCONV_DIR);
    if (!confined.ok)
        return Fail(out, F::Damaged, "cannot confine the reader: " + confined.error);

    FreeXlHandle xls;
    const int opened = freexl_open(argv[1], &xls.m_handle);
    if (opened == FREEXL_FILE_NOT_FOUND)
        return Fail(out, F::Unreadable, FreeXlError(opened));
    if (opened != FREEXL_OK)
        return Fail(out, F::Damaged, FreeXlError(opened));

    unsigned int value = 0;
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK
        && value == FREEXL_BIFF_OBFUSCATED)
        return Fail(out, F::Encrypted, "password protected");
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK
        || sheetCount == 0)
        return Fail(out, F::Damaged, "no worksheets");
    // FreeXL does not tell which sheet was selected when the file was saved;
    // the workbook's window record does.
    unsigned short sheet = 0;
    bool activeKnown = sheetCount == 1;
    if (!activeKnown) {
        const FileByteSource file(argv[1]);
        if (const std::optional<WorkbookWindow> window = ReadWorkbookWindow(file)) {
            if (const std::optional<unsigned> selected = SelectedWorksheet(*window, sheetCount)) {
                sheet = static_cast<unsigned short>(*selected);
                activeKnown = true;
            }
        }
    }
    const int selected = freexl_select_active_worksheet(xls.m_handle, sheet);
    if (selected != FREEXL_OK)
        return Fail(out, F::Damaged, FreeXlError(selected));
    unsigned int rows = 0;
    unsigned short columns = 0;
    const int measured = freexl_worksheet_dimensions(xls.m_handle, &rows, &columns);
    if (measured != FREEXL_OK)
        return Fail(out, F::Damaged, FreeXlError(measured));

    std::string workbook;
    FrameWriter::AppendNumber(workbook, sheetCount, 4);
    const char *name = nullptr;
    if (!activeKnown)
        freexl_get_worksheet_name(xls.m_handle, 0, &name);
    if (name)
        workbook += name;
    out.Frame(F::Workbook, workbook);

    std::string payload;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(xls.m_handle, row, column, &cell);
            if (got != FREEXL_OK)
                return Fail(out, F::Damaged, FreeXlError(got));
            if (CellPayload(row, column, cell, payload))
                out.Frame(F::Cell, payload);
        }
    }
    // FreeXL gives formula cells no value: their saved results are read here.
    const FileByteSource file(argv[1]);
    const std::optional<std::vector<FormulaCell>> formulas =
        ReadSheetFormulas(file, sheet, sheetCount);
    if (!formulas)
        return Fail(out, F::Damaged, "the formula records are cut or out of place");
    for (const FormulaCell &formula : *formulas) {
        if (formula.row < rows && formula.column < columns && FormulaPayload(formula, payload))
            out.Frame(formula.kind == FormulaCell::Uncalculated ? F::Uncalculated : F::Cell,
                      payload);
    }
    out.Frame(F::End, std::string());
    return out.Finish() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const int code = Run(argc, argv);
    // No exit handlers: under the sanitizers the leak check would start a
    // tracer thread, which the confinement forbids.
    _exit(code);
}
