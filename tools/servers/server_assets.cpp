// Build-time helper for the stand-in servers' files.
//   server_assets wav IN.raw OUT.wav RATE [LIST_TEXT]   16-bit mono PCM (s16le) to WAV;
//       with LIST_TEXT a LIST/INFO chunk is put before the data chunk
//   server_assets png IN.svg OUT.png W H                 rasterizes an SVG
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

int wav(const char* in_path, const char* out_path, int rate, const char* list_text) {
    std::ifstream in(in_path, std::ios::binary);
    if (!in) return std::cerr << "cannot read " << in_path << "\n", 1;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string pcm = ss.str();
    if (pcm.size() % 2) pcm.pop_back();

    std::string list;
    if (list_text) {
        std::string text = list_text;
        text += '\0';
        std::string info = "INFO";
        info += "ICMT";
        put32(info, static_cast<uint32_t>(text.size()));
        info += text;
        if (text.size() % 2) info += '\0';  // chunks are padded to even lengths, uncounted
        list = "LIST";
        put32(list, static_cast<uint32_t>(info.size()));
        list += info;
    }
    std::string h = "RIFF";
    put32(h, static_cast<uint32_t>(4 + 24 + list.size() + 8 + pcm.size()));
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, 1);  // mono
    put32(h, static_cast<uint32_t>(rate));
    put32(h, static_cast<uint32_t>(rate * 2));
    put16(h, 2);
    put16(h, 16);
    h += list;
    h += "data";
    put32(h, static_cast<uint32_t>(pcm.size()));
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << h << pcm;
    return out ? 0 : 1;
}

int png(const char* in_path, const char* out_path, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(in_path, "rb");
    if (!rw) return std::cerr << "cannot read " << in_path << "\n", 1;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return std::cerr << "cannot rasterize " << in_path << ": " << IMG_GetError() << "\n", 1;
    int rc = IMG_SavePNG(s, out_path) == 0 ? 0 : 1;
    if (rc) std::cerr << "cannot write " << out_path << ": " << IMG_GetError() << "\n";
    SDL_FreeSurface(s);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "wav") == 0)
        return wav(argv[2], argv[3], std::atoi(argv[4]), argc >= 6 ? argv[5] : nullptr);
    if (argc == 6 && std::strcmp(argv[1], "png") == 0)
        return png(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::cerr << "usage: server_assets wav IN.raw OUT.wav RATE [LIST_TEXT]\n"
                 "       server_assets png IN.svg OUT.png W H\n";
    return 2;
}
