#include "parents/check_rate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/util.h"
#include "parents/rateus.h"

namespace db {

namespace {
// A missing file, or one that does not hold a whole number of the counter's range, counts
// as 3: 99999999999999999999 must not wrap round to -1 and silence the dialog for good.
long long read_counter(Game& g) {
    const std::string t = read_file(g, "rate.dat");
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 3;
    return v;
}
}  // namespace

int check_rate(Game& g) {
    long long v = read_counter(g) - 1;
    if (v < 0) return 0;
    if (v == 0) v = 3;
    write_file(g, "rate.dat", v);
    if (v != 3) return 0;
    g.create<rateusWindow>(0, 0);
    return 1;
}

void disable_rate(Game& g) { write_file(g, "rate.dat", -1); }

}  // namespace db
