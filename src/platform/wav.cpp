#include "platform/wav.h"

#include <cstring>

namespace db {

namespace {
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
uint32_t get32(const std::string& s, size_t o) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[o + i]);
    return v;
}

struct Chunk {
    uint64_t at = 0;   // offset of its tag
    uint32_t len = 0;  // as its header says
};

// Walks the chunks of a RIFF/WAVE file: every step moves forward by at least the chunk
// header (a size of 0xFFFFFFF8 once wrapped the step to nothing) and the walk stops at
// the end of the bytes. Gives the data chunk, and the format chunk's byte rate.
struct Walk {
    bool riff = false;
    std::optional<Chunk> fmt, data;
    uint32_t byte_rate = 0;
};
Walk walk(const std::string& b) {
    Walk w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    w.riff = true;
    uint64_t o = 12;
    while (o + 8 <= b.size()) {
        const Chunk c{o, get32(b, static_cast<size_t>(o + 4))};
        if (b.compare(static_cast<size_t>(o), 4, "fmt ") == 0 && !w.fmt) {
            w.fmt = c;
            if (o + 8 + 16 <= b.size()) w.byte_rate = get32(b, static_cast<size_t>(o + 8 + 8));
        }
        if (b.compare(static_cast<size_t>(o), 4, "data") == 0) {
            w.data = c;
            break;
        }
        o += 8 + uint64_t{c.len} + (c.len & 1);
    }
    return w;
}
}  // namespace

std::string wav_bytes(const std::vector<int16_t>& samples, int rate, int channels) {
    std::string s = "RIFF";
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, static_cast<uint16_t>(channels));
    put32(s, static_cast<uint32_t>(rate));
    put32(s, static_cast<uint32_t>(rate * channels * 2));
    put16(s, static_cast<uint16_t>(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, data);
    s.append(reinterpret_cast<const char*>(samples.data()), data);
    return s;
}

std::optional<double> wav_duration(const std::string& b) {
    Walk w = walk(b);
    if (!w.data || w.byte_rate == 0) return std::nullopt;
    const uint64_t avail = b.size() - (w.data->at + 8);
    return static_cast<double>(std::min<uint64_t>(w.data->len, avail)) / w.byte_rate;
}

bool wav_playable(const std::string& b) {
    if (b.size() < 44) return false;
    Walk w = walk(b);
    if (!w.fmt || !w.data || w.data->len == 0 || w.data->len >= (1u << 24)) return false;
    if (w.data->at + 8 + w.data->len > b.size()) return false;
    if (w.data->at < 26 || w.data->at > 2021) return false;
    // The reader takes the first "data" it meets from byte 26 on.
    auto first = b.find("data", 26);
    return first == w.data->at;
}

}  // namespace db
