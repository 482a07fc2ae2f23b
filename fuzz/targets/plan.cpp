// The ad plan, as answered and as stored in plan.dat, over starts that walk its cycle.
#include "harness.h"

DB_FUZZ_TARGET(plan) { dbf::plan_mode("get_plan.php", dbf::text(data, size)); }
