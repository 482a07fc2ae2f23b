#include "platform/wav.h"

#include <algorithm>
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

std::optional<WavFormat> wav_format(const std::string& b) {
    Walk w = walk(b);
    if (!w.fmt || w.fmt->at + 8 + 16 > b.size()) return std::nullopt;
    const size_t o = static_cast<size_t>(w.fmt->at + 8);
    auto get16 = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
    };
    WavFormat f;
    f.format = get16(o);
    f.channels = get16(o + 2);
    f.rate = static_cast<int>(get32(b, o + 4));
    f.bits = get16(o + 14);
    return f;
}

std::optional<std::vector<int16_t>> wav_samples(const std::string& b, WavFormat* format) {
    Walk w = walk(b);
    auto f = wav_format(b);
    if (!f || !w.data || f->format != 1 || f->bits != 16 || f->channels < 1 || f->rate <= 0)
        return std::nullopt;
    if (format) *format = *f;
    const size_t start = static_cast<size_t>(w.data->at + 8);
    const size_t bytes = std::min<size_t>(w.data->len, b.size() - std::min(b.size(), start));
    const size_t frame = 2 * static_cast<size_t>(f->channels);
    std::vector<int16_t> out(bytes / frame);
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t at = start + i * frame;
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(
            static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8));
    }
    return out;
}

bool wav_playable(const std::string& b) {
    if (b.size() < 44) return false;
    Walk w = walk(b);
    if (!w.fmt || !w.data || w.data->len == 0 || w.data->len >= (1u << 24)) return false;
    if (w.data->at + 8 + w.data->len > b.size()) return false;
    if (w.data->at < 26 || w.data->at > 2021) return false;
    // The reader takes the first "data" it meets from byte 26 on.
    auto first = b.find("data", 26);
    if (first != w.data->at) return false;
    // It plays the rate's low 16 bits at bytes 24 and 25, and whole samples only: a rate
    // of 0 there, or a single byte of data, plays nothing.
    const unsigned rate = static_cast<unsigned char>(b[24]) | static_cast<unsigned char>(b[25]) << 8;
    return rate != 0 && w.data->len >= 2;
}

}  // namespace db
