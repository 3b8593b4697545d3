// Decoders of the records that output routines receive by address.
//
// The records (PadCellRecord, NumberValue, PatternBitmap, ChartSectionHeader,
// ...) are declared by the filter code that builds them. Until a record is
// declared, the trace shows its argument as `record` (or `null`). A decoder,
// once written, appends the record's fields as `{field=value ...}`; it runs
// during the call, while the record is valid. The table is keyed by routine
// id, since each routine takes at most one record.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Appends the fields of the record at `record` (never null) to `line`.
using TraceRecordDecoder = void (*)(const void* record, std::string* line);

// The decoder for the record argument of routine `id`; null while none is written.
TraceRecordDecoder TraceRecordDecoderFor(uint16_t id);

}  // namespace host
