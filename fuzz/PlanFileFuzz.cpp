// libFuzzer target: the schematic reader must refuse or accept any bytes
// without a fault, and what it accepts must write back to a file that reads
// as the same schematic.
#include "editor/PlanFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PlanReadResult r = ReadPlanFile(bytes, QStringLiteral("fuzz.dru"));
    if (!r.Ok()) {
        if (r.Error.isEmpty())
            std::abort();
        return 0;
    }
    if (const PlanV3* plan = std::get_if<PlanV3>(&r.Plan)) {
        const PlanWriteResult w = WritePlanFile(*plan, QStringLiteral("fuzz.dru"));
        if (!w.Ok())
            std::abort();
        const PlanReadResult again = ReadPlanFile(w.Bytes, QStringLiteral("fuzz.dru"));
        if (!again.Ok() || WritePlanFile(std::get<PlanV3>(again.Plan), QString()).Bytes != w.Bytes)
            std::abort();
    }
    return 0;
}
