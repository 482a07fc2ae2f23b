// Build-time helper for the stand-in servers' files.
//   server_assets wav IN.raw OUT.wav RATE [LIST_TEXT]   16-bit mono PCM (s16le) to WAV;
//       with LIST_TEXT a LIST/INFO chunk is put before the data chunk
//   server_assets png IN.svg OUT.png W H                 rasterizes an SVG
//   server_assets bomb OUT.png W H                       a black RGB picture of W × H,
//       small on disk however large it decodes (for the picture-bomb fault)
//   server_assets level IN.raw OUT.raw RATE              s16le mono brought to the app's one
//       loudness (core/loudness.h)
//   server_assets loudness IN.raw RATE                   prints the dB it misses the app's
//       loudness by; fails when that is more than 0.25 dB (an encoding checked)
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/loudness.h"

namespace {

// Takes the file in as raw bytes and joins them in pairs, low byte first, so the result is the
// same on a host of either byte order. A last odd byte is dropped: 7 bytes give 3 samples. An
// empty file still leaves ok true with no samples, which is why the callers test s.empty() as
// well.
std::vector<int16_t> read_s16(const char* path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string b = ss.str();
    // Streaming from rdbuf() works on the buffer and leaves the state of `in` as the open set it,
    // so this tells a file that opened from one that did not.
    ok = bool(in) || in.eof();
    std::vector<int16_t> s(b.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(uint16_t(uint8_t(b[2 * i])) | uint16_t(uint8_t(b[2 * i + 1])) << 8);
    return s;
}

// Reads, changes the samples in place with the rate that normalize needs, and writes them back
// headerless in the form read_s16 takes.
int level(const char* in_path, const char* out_path, int rate) {
    bool ok = false;
    std::vector<int16_t> s = read_s16(in_path, ok);
    if (!ok || s.empty()) return std::cerr << "cannot read " << in_path << "\n", 1;
    db::loudness::normalize(s, rate);
    std::string b;
    for (int16_t v : s) {
        // The cast to unsigned comes before the mask and the shift so that negative samples keep
        // their bit pattern: -2 is 0xFFFE and goes out as FE FF.
        b += static_cast<char>(uint16_t(v) & 0xff);
        b += static_cast<char>(uint16_t(v) >> 8);
    }
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << b;
    return out ? 0 : 1;
}

// The number goes to standard output whether the check passes or not, and the explanation to
// standard error, so a script can read the figure alone.
int loudness(const char* in_path, int rate) {
    bool ok = false;
    std::vector<int16_t> s = read_s16(in_path, ok);
    if (!ok || s.empty()) return std::cerr << "cannot read " << in_path << "\n", 1;
    const double lufs = db::loudness::measure(std::span<const int16_t>(s), rate);
    const double miss = db::loudness::gain_to_target_db(lufs);
    std::cout << miss << "\n";
    // The limit itself passes: 0.25 and -0.25 both return 0. A NaN compares false and so counts as
    // a failure.
    if (std::fabs(miss) <= 0.25) return 0;
    std::cerr << in_path << ": " << lufs << " LUFS, target " << db::loudness::kTargetLufs << "\n";
    return 1;
}

// Least significant byte first, as RIFF wants it: 16 becomes 10 00 00 00.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

// Builds the header in memory once the sample bytes and the optional LIST chunk are complete,
// because the sizes near the start of the file depend on both.
int wav(const char* in_path, const char* out_path, int rate, const char* list_text) {
    std::ifstream in(in_path, std::ios::binary);
    if (!in) return std::cerr << "cannot read " << in_path << "\n", 1;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string pcm = ss.str();
    // A sample is two bytes; dropping a stray last one also keeps the data chunk at an even
    // length, so it needs no pad byte.
    if (pcm.size() % 2) pcm.pop_back();

    std::string list;
    if (list_text) {
        std::string text = list_text;
        text += '\0';
        std::string info = "INFO";
        info += "ICMT";
        // The size counts the closing NUL but not the pad byte: "hi" is stored as 3 bytes, then
        // one more zero follows and the size stays 3.
        put32(info, static_cast<uint32_t>(text.size()));
        info += text;
        if (text.size() % 2) info += '\0';  // chunks are padded to even lengths, uncounted
        list = "LIST";
        // Taken after the padding, so the outer size does include the inner pad byte. For "hi" it
        // is 4 + 4 + 4 + 3 + 1 = 16.
        put32(list, static_cast<uint32_t>(info.size()));
        list += info;
    }
    std::string h = "RIFF";
    // All that follows this field: "WAVE" (4), the fmt chunk with its header (24), the LIST chunk,
    // the data header (8) and the samples. 1000 bytes of samples without a LIST give 1036, in a
    // file of 1044.
    put32(h, static_cast<uint32_t>(4 + 24 + list.size() + 8 + pcm.size()));
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, 1);  // mono
    put32(h, static_cast<uint32_t>(rate));
    // Bytes a second, at two bytes a sample and one channel; the next two fields are the bytes of
    // one frame and the bits of one sample.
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
    // Kept in rc rather than returned at once, so the surface is freed after a failed save too.
    int rc = IMG_SavePNG(s, out_path) == 0 ? 0 : 1;
    if (rc) std::cerr << "cannot write " << out_path << ": " << IMG_GetError() << "\n";
    SDL_FreeSurface(s);
    return rc;
}

// Most significant byte first, the order PNG uses, unlike put32 above: 258 becomes 00 00 01 02.
void put32be(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data; that is why
// the two are joined before the CRC is taken. type must have at least four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32be(out, static_cast<uint32_t>(data.size()));
    std::string td = std::string(type, 4) + data;
    out += td;
    put32be(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(td.data()),
                                             static_cast<uInt>(td.size()))));
}

// Only one row is held uncompressed and fed to zlib again for each line. At 16000 x 16000 a row is
// 48001 bytes, so the picture unpacks to 768016000 bytes.
int bomb(const char* out_path, uint32_t w, uint32_t h) {
    std::string ihdr;
    put32be(ihdr, w);
    put32be(ihdr, h);
    // The length is given because the literal holds NUL bytes, at the first of which a plain C
    // string would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    // Every row: filter byte 0 and black pixels, deflated as they go.
    std::string row(1 + size_t{w} * 3, '\0'), idat;
    // Zeroed so that zlib finds null allocator fields and takes its own default ones.
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) return 1;
    std::string buf(1 << 16, '\0');
    // One turn more than there are rows: the turn with y == h brings no input and only finishes
    // the stream.
    for (uint32_t y = 0; y <= h; ++y) {
        const bool last = y == h;
        z.next_in = reinterpret_cast<Bytef*>(last ? nullptr : row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int rc;
        // A full output buffer may mean that more is waiting, so deflate is called again. In the
        // last turn the loop goes on until the end of the stream is reported, or the IDAT data
        // would be cut off.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf.data());
            z.avail_out = static_cast<uInt>(buf.size());
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(buf.data(), buf.size() - z.avail_out);
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", "");
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << png;
    return out ? 0 : 1;
}

}  // namespace

// The first argument and the exact argument count choose the job; only wav takes an optional
// extra. A wrong call returns 2, a job that fails returns 1.
int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "wav") == 0)
        return wav(argv[2], argv[3], std::atoi(argv[4]), argc >= 6 ? argv[5] : nullptr);
    if (argc == 6 && std::strcmp(argv[1], "png") == 0)
        return png(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc == 5 && std::strcmp(argv[1], "bomb") == 0)
        return bomb(argv[2], static_cast<uint32_t>(std::atol(argv[3])),
                    static_cast<uint32_t>(std::atol(argv[4])));
    if (argc == 5 && std::strcmp(argv[1], "level") == 0)
        return level(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "loudness") == 0)
        return loudness(argv[2], std::atoi(argv[3]));
    std::cerr << "usage: server_assets wav IN.raw OUT.wav RATE [LIST_TEXT]\n"
                 "       server_assets png IN.svg OUT.png W H\n"
                 "       server_assets bomb OUT.png W H\n"
                 "       server_assets level IN.raw OUT.raw RATE\n"
                 "       server_assets loudness IN.raw RATE\n";
    return 2;
}
