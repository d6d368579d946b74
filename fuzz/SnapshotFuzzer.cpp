// Any bytes as a recovery snapshot: the reader refuses them or takes them whole, and what it
// takes writes back to exactly the same bytes (nothing read is lost, nothing unread invented); a
// snapshot of the version before the rules writes as this version, which reads back the same.
#include "FuzzCheck.h"
#include "files/Snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TSnapshot> snapshot = ReadSnapshot(bytes);
    if (snapshot) {
        FUZZ_CHECK(StageSizeInRange(snapshot->stage.width, snapshot->stage.height), "the size is one the editor holds");
        FUZZ_CHECK(snapshot->stage.back.Columns() == ColumnsOf(snapshot->stage.width) &&
                snapshot->stage.hit.Rows() == RowsOf(snapshot->stage.height),
            "the layers have the size's cells");
        const QByteArray written = SnapshotBytes(*snapshot);
        if (uint8_t(bytes[8]) == SnapshotVersion) {
            FUZZ_CHECK(written == bytes, "a snapshot taken writes back to its bytes");
        } else {
            const std::optional<TSnapshot> again = ReadSnapshot(written);
            FUZZ_CHECK(again && SnapshotBytes(*again) == written && again->rules.isEmpty(),
                "an older snapshot writes as this version and reads back the same");
        }
    }
    return 0;
}
