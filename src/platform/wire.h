// Points a platform's services at what its backend owns: each type once, so a service cannot
// land in the wrong place or be left out.
#pragma once

#include "platform/platform.h"

namespace db {

inline void wire(Platform& p, Graphics* gfx, Audio* audio, Input* input, Storage* storage,
                 Http* http, Recorder* rec, Banner* banner, Push* push, Device* device,
                 System* sys, const SpriteSet* sprites) {
    p.gfx = gfx;
    p.audio = audio;
    p.input = input;
    p.storage = storage;
    p.http = http;
    p.rec = rec;
    p.banner = banner;
    p.push = push;
    p.device = device;
    p.sys = sys;
    p.sprites = sprites;
}

}  // namespace db
