#include "core/main_setup.h"

#include "core/game.h"
#include "core/util.h"

namespace db {

void main_setup(Game& g) {
    // Drawing already goes straight to the back buffer: no surface to switch off.
    g.p.sys->crash_text_on();
    g.app.langx = -96;
    g.app.langy = 64;
    g.app.font = Font{&sprite(g, "spr_font_dialer"), 10};
    g.app.font2 = Font{&sprite(g, "spr_font_list"), 0};
    g.app.scale = 1;
    {
        Ini ini(g, "mod.ini");
        double m = ini.read_real("main", "mode", 0);
        // Anything but a known mode is a corrupt key and reads as the default.
        g.app.snd_mode = (m == 0 || m == 1 || m == 2) ? static_cast<int>(m) : 0;
    }
    apply_volume(g);  // the parents' volume switch, as stored
    g.app.phones = phone_book();
    g.app.numb = "-1";
    g.app.cnt = -1;
}

}  // namespace db
