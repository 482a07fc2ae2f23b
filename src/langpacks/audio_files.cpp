#include "langpacks/audio_files.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/game.h"
#include "core/obj_bm_timeout.h"
#include "core/util.h"
#include "langpacks/obj_streams.h"

namespace db {

std::string get_ext(const std::string& path) {
    return path.size() <= 3 ? path : path.substr(path.size() - 3);
}

void play_file(Game& g, const std::string& path) {
    std::string ext = get_ext(path);
    if (ext == "wav")
        play_wav_file(g, path);
    else if (ext == "ogg")
        play_ogg_file(g, path);
}

WavPcm read_wav_pcm(const std::string& b) {
    WavPcm out;
    const size_t n = b.size();
    if (n < 44) return out;
    auto at = [&](size_t i) -> unsigned { return i < n ? static_cast<unsigned char>(b[i]) : 0u; };
    // Only the low 16 bits of the 32-bit rate field count.
    out.rate = static_cast<int>(at(24) + 256 * at(25));
    // The "data" tag may start anywhere from 26 to 2021: the scan reads at most 2000 bytes
    // from 26 on and looks at the four bytes before the newest one.
    size_t tag = std::string::npos;
    const size_t scan_end = std::min(n, size_t{26 + 2000});
    for (size_t i = 30; i < scan_end; ++i)
        if (std::memcmp(b.data() + i - 4, "data", 4) == 0) {
            tag = i - 4;
            break;
        }
    if (tag == std::string::npos) return out;
    // 24-bit little-endian size; its fourth byte is not read. Bytes past the end read as 0.
    size_t size = at(tag + 4) + 256 * at(tag + 5) + 65536 * at(tag + 6);
    size_t start = tag + 8;
    size_t avail = start < n ? std::min(size, n - start) : 0;
    out.samples.resize(avail / 2);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + start;
    if constexpr (std::endian::native == std::endian::little) {
        if (!out.samples.empty()) std::memcpy(out.samples.data(), p, out.samples.size() * 2);
    } else {
        for (size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] =
                static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
    }
    return out;
}

void play_wav_file(Game& g, const std::string& path) {
    // The reader never looks further than its scan and a 24-bit data size.
    auto bytes = g.p.storage->read_all(path, 26 + 2000 + 8 + (size_t{1} << 24));
    if (!bytes) return;
    WavPcm pcm = read_wav_pcm(*bytes);
    if (pcm.samples.empty() || pcm.rate <= 0) return;
    g.p.audio->play_pcm16(std::move(pcm.samples), pcm.rate, path);
}

namespace {
void free_stream_routine(Game& g, const std::vector<std::any>& args) {
    if (args.empty()) return;
    if (auto* s = std::any_cast<int>(&args[0])) free_stream(g, *s);
}
}  // namespace

SoundHandle play_ogg_file(Game& g, const std::string& path) {
    static const int routine = register_routine(&free_stream_routine);
    sd(g, "--------------------were inside the play_oog arg =" + path);
    if (!g.p.storage->exists(path)) return 0;
    sd(g, "file_exists");
    int stream = g.p.audio->stream_open(g.p.storage->path(path), path);
    if (stream == 0) return 0;
    SoundHandle h = g.p.audio->stream_play(stream);
    std::string handle = run_timeout(g, 10 * R, routine, {stream});
    // The keeper releases it should the deferred call never run.
    obj_streams::keep(g, stream, g.frame_no() + 10 * R, handle == "-1");
    return h;
}

void free_stream(Game& g, int stream) {
    obj_streams::forget(g, stream);
    g.p.audio->stream_free(stream);
}

}  // namespace db
