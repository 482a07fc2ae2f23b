#include "phone/obj_btn_placer.h"

#include "core/util.h"
#include "phone/obj_btn.h"
#include "phone/obj_btn_play.h"
#include "recorder/obj_btn_rec.h"

namespace db {

void obj_btn_placer::on_create() {
    Game& gm = g();
    const float col = gm.room_w() / 3;
    for (int i = 0; i <= 9; ++i) {
        const float kx = col * (0.5f + i % 3);
        const float ky = y + kvo(gm, 55) + kvo(gm, 110) * (i / 3);
        if (i < 9) {
            gm.create<obj_btn>(kx, ky)->numb = i + 1;
            continue;
        }
        // The fourth row: 0 in the middle, the record key left of it, the song key right.
        gm.create<obj_btn>(kx + col, ky)->numb = 0;
        gm.create<obj_btn_rec>(kx, ky);
        gm.create<obj_btn_play>(kx + 2 * col, ky);
    }
}

}  // namespace db
