// A plan slot's piece (its ads list, saved as pad<i>.dat), over starts that show the slots.
#include "harness.h"

DB_FUZZ_TARGET(plan_piece) { dbf::plan_mode("/ads_dat.php", dbf::text(data, size)); }
