/*
 * The setting stores quiet, the switch shows normal, so both directions negate.
 */
#include "parents/obj_sw_volume.h"

#include "core/util.h"

namespace db {

bool obj_sw_volume::stored() { return !quiet_sounds_on(g()); }

void obj_sw_volume::store(bool on) { set_quiet_sounds(g(), !on); }

}  // namespace db
