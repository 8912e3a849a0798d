#pragma once

#include <cstdint>

// What the .xls reader process (lumora-xls-reader) writes to its standard
// output, and the program reads back. Plain C++: the reader links no Qt.
//
// A sequence of frames: one tag byte, the payload's length as 4 bytes
// little-endian, the payload. Numbers inside payloads are little-endian too.
// The stream ends with exactly one End or Failure frame; anything else (a cut
// frame, bytes after the end, a frame out of place) is not a reader's answer.
namespace XlsReaderFrames {

enum Tag : uint8_t {
    // Sheet count (4 bytes), then, only when the file did not tell which sheet
    // was active and the first of several was read, its name in UTF-8. First frame.
    Workbook = 'W',
    // Row (4 bytes) and column (2 bytes) from 0, a CellType byte, the value:
    // Int 4 bytes signed, Double the 8 bytes of an IEEE 754 double, the others
    // UTF-8 text (dates as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS").
    Cell = 'C',
    // Row (4 bytes) and column (2 bytes) from 0 of a formula cell saved
    // without a result that can be trusted.
    Uncalculated = 'U',
    // A FailureKind byte, then the reader's own words in UTF-8. Last frame.
    Failure = 'F',
    // Empty. Last frame of a sheet read whole.
    End = 'E',
};

enum CellType : uint8_t { Int = 1, Double = 2, Text = 3, Date = 4, DateTime = 5, Time = 6 };

enum FailureKind : uint8_t { Unreadable = 1, Damaged = 2, Encrypted = 3 };

constexpr int kHeaderSize = 5;
constexpr int kCellHeaderSize = 7;

} // namespace XlsReaderFrames
