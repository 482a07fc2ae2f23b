// The OGG length reader (first and last pages) on any bytes.
#include <cmath>

#include "harness.h"
#include "platform/sim/sim.h"

DB_FUZZ_TARGET(ogg) {
    const double s = db::ogg_seconds_of(dbf::text(data, size));
    if (!std::isfinite(s) || s < 0) dbf::fault("length " + std::to_string(s));
}
