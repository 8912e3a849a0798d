// A label-format file as the label editor leaves it: records decoded one after
// the other until the bytes run out or a record is damaged. Every record read
// must encode back to exactly the bytes it came from.
#include "labels/LabelFormatRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    int offset = 0;
    const int total = int(std::min<size_t>(size, 1 << 20));
    while (offset < total) {
        LabelFormatRecord record;
        int consumed = -1;
        const auto result =
            LabelFormatRecord::Decode(bytes + offset, total - offset, record, consumed);
        if (result != LabelFormatRecord::DecodeResult::Ok) {
            if (consumed != 0)
                abort();
            break;
        }
        if (consumed < LabelFormatRecord::kHeaderSize || consumed > total - offset
            || consumed != record.EncodedSize() || !record.Encodable())
            abort();
        QByteArray again;
        record.AppendTo(again);
        if (again.size() != consumed
            || memcmp(again.constData(), bytes + offset, size_t(consumed)) != 0)
            abort();
        offset += consumed;
    }
    return 0;
}
