/*
 * Converts between WAV bytes and 16-bit samples, assembling each number byte by byte so that the
 * machine's byte order does not matter. read_wav() loads a whole file and leaves the decoding to
 * parse_wav(), while write_wav() builds the complete image in memory before saving it. Reading
 * reports problems as text, writing throws.
 */
#include "wav.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
// Callers check the bounds. The uint8_t casts stop a signed char from spreading its sign into the
// higher bytes.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& b, uint16_t v) {
    b.push_back(char(v & 0xff));
    b.push_back(char(v >> 8));
}
}  // namespace

std::string parse_wav(const std::string& b, Wav& out) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "not a RIFF/WAVE file";
    size_t at = 12;
    bool have_fmt = false;
    // Walks the chunks until data is found, skipping unknown ones. An error can leave out partly
    // filled.
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        size_t size = le32(b, at + 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return "short fmt chunk";
            out.format = le16(b, body);
            out.channels = le16(b, body + 2);
            out.rate = int(le32(b, body + 4));
            out.bits = le16(b, body + 14);
            have_fmt = true;
        } else if (id == "data") {
            if (!have_fmt) return "data before fmt";
            if (out.format != 1 || out.bits != 16) return "not 16-bit PCM";
            // Counts samples over all channels; an odd last byte is dropped.
            size_t n = std::min(size, b.size() - body) / 2;
            out.samples.resize(n);
            for (size_t i = 0; i < n; ++i) out.samples[i] = int16_t(le16(b, body + 2 * i));
            return "";
        }
        // Chunks are padded to an even size, so one of 5 bytes takes up 6.
        at = body + size + (size & 1);
    }
    return "no data chunk";
}

std::string read_wav(const std::filesystem::path& path, Wav& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open " + path.string();
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse_wav(ss.str(), out);
}

void write_wav(const std::filesystem::path& path, const std::vector<int16_t>& mono, int rate) {
    std::string b;
    uint32_t data = uint32_t(mono.size() * 2);
    b += "RIFF";
    // The size leaves out the first 8 bytes: 100 samples give 200 data bytes, 236 here and a file
    // of 244.
    put32(b, 36 + data);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, uint32_t(rate));
    put32(b, uint32_t(rate * 2));
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, data);
    for (int16_t s : mono) put16(b, uint16_t(s));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(b.data(), std::streamsize(b.size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
}
