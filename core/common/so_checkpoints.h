// The codes of `SoCheckpoint` (id 5), what the host may answer, and the
// reasons of `SoAbort` (id 20).
//
// The filter calls SoCheckpoint(code, 0) where the host may take over: at
// the end of the file and of each section, after each position of a sheet,
// between the steps of the header records and between the entries of long
// tables. What an answer does depends on the code: kCheckpointStop after a
// position of a sheet ends the read step there; after a font or a number
// format it ends the step of the table being sent, and at an empty position
// of a sheet with objects it ends that position; the answers after the
// header steps and at the end of a section or the file are not acted on by
// the worksheet road (a chart's read returns the latter to the host).
#pragma once

#include <cstdint>

inline constexpr uint32_t kCheckpointEndOfFile = 2;
inline constexpr uint32_t kCheckpointEndOfSection = 3;
inline constexpr uint32_t kCheckpointAfterCell = 4;   // after each position of a sheet
inline constexpr uint32_t kCheckpointHeaderStep = 9;  // after the default formats, after the XFs
inline constexpr uint32_t kCheckpointChartRecord =
    10;  // after each chart record that sent something
inline constexpr uint32_t kCheckpointTableEntry = 11;  // after each font, number format, and
                                                       // empty position of a sheet with objects

// The host's answer that stops the read step after a cell.
inline constexpr int32_t kCheckpointStop = 1;

// SoAbort(reason): why the filter gives up on the file.
inline constexpr uint32_t kAbortFileClosed = 0;  // the open is released: damaged, or out of memory
inline constexpr uint32_t kAbortPastEnd = 1;  // the end of the data came inside a record or sheet
inline constexpr uint32_t kAbortPictureFill = 2;  // a chart picture fill without its picture data
