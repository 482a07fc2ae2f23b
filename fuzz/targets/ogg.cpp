// The OGG length reader (first and last pages), the download check (pages from end to end)
// and the players' check (Vorbis headers) on any bytes; a whole file stays whole without
// its last page's end mark, never, and only a whole file plays.
#include <cmath>

#include "harness.h"
#include "platform/ogg.h"
#include "platform/sim/sim.h"

DB_FUZZ_TARGET(ogg) {
    const std::string b = dbf::text(data, size);
    const double s = db::ogg_seconds_of(b);
    if (!std::isfinite(s) || s < 0) dbf::fault("length " + std::to_string(s));
    if (db::ogg_vorbis_playable(b) && !db::ogg_whole(b)) dbf::fault("plays but is not whole");
    if (db::ogg_whole(b)) {
        // Cut anywhere inside, it is not whole any more.
        const size_t cut = size > 1 ? 1 + data[size / 2] % (size - 1) : 0;
        if (cut > 0 && cut < size && db::ogg_whole(b.substr(0, cut)) &&
            b.compare(cut, 4, "OggS") != 0)
            dbf::fault("a file cut inside a page passes as whole");
    }
}
