// A function of a library loaded at run time (SDL_LoadObject), into a pointer of its type.
#pragma once

#include <SDL_loadso.h>

namespace db {

template <class F>
bool load_symbol(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return f != nullptr;
}

}  // namespace db
