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
uint16_t get16(const std::string& s, size_t o) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[o]) |
                                 (static_cast<unsigned char>(s[o + 1]) << 8));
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
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    uint32_t byte_rate = 0;
    size_t o = 12;
    while (o + 8 <= b.size()) {
        std::string id = b.substr(o, 4);
        uint32_t len = get32(b, o + 4);
        if (id == "fmt " && o + 8 + 16 <= b.size()) byte_rate = get32(b, o + 8 + 8);
        if (id == "data") {
            if (byte_rate == 0) return std::nullopt;
            uint64_t avail = b.size() - (o + 8);
            return static_cast<double>(std::min<uint64_t>(len, avail)) / byte_rate;
        }
        o += 8 + len + (len & 1);
    }
    (void)get16;
    return std::nullopt;
}

}  // namespace db
