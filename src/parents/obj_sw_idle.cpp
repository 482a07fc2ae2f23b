/*
 * Passes the switch's state straight through to the idle-calls setting.
 */
#include "parents/obj_sw_idle.h"

#include "core/util.h"

namespace db {

bool obj_sw_idle::stored() { return idle_calls_on(g()); }

void obj_sw_idle::store(bool on) { set_idle_calls(g(), on); }

}  // namespace db
