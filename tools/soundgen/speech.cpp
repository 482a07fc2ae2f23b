/*
 * Makes speech samples by running the espeak program and reading the WAV it writes to its standard
 * output. speak checks the settings and builds the arguments, run starts the process and collects
 * its bytes, and the parsed samples are then trimmed, scaled to a peak of 1 and resampled to the
 * caller's rate. Any failure is thrown with the recipe's file and line.
 */
#include "speech.h"

#include <cmath>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "wav.h"

extern char** environ;

namespace {
// Returns all the program wrote to standard output. No shell is involved, so blanks and quotes in
// an argument arrive as they are.
std::string run(const std::string& prog, const std::vector<std::string>& args, const std::string& where) {
    int fd[2];
    if (pipe(fd) != 0) fail(where + ": pipe: " + std::strerror(errno));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    posix_spawn_file_actions_addclose(&fa, fd[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(prog.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the output.
    close(fd[1]);
    // posix_spawn returns its error code instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        close(fd[0]);
        fail(where + ": cannot run " + prog + ": " + std::strerror(rc));
    }
    std::string out;
    char buf[65536];
    // Read to the end before waiting: a child blocked on a full pipe would never exit. A read
    // interrupted by a signal is tried again.
    for (;;) {
        ssize_t n = read(fd[0], buf, sizeof buf);
        if (n > 0) out.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(where + ": " + prog + " failed");
    return out;
}

bool plain(const std::string& s, const char* allowed) {
    return !s.empty() && s.size() < 40 && std::all_of(s.begin(), s.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(allowed, c);
    });
}

std::string whole(const Params& p, const std::string& key, double def, double lo, double hi) {
    double v = p.num(key, def);
    // The range is checked before rounding: with 0..99, 49.6 becomes "50" but 99.4 is refused.
    if (v < lo || v > hi) fail(p.where + ": " + key + " must be " + std::to_string(int(lo)) + ".." + std::to_string(int(hi)));
    return std::to_string(int(std::lround(v)));
}
}  // namespace

// Windowed-sinc resampling: each output sample sums up to 64 inputs around its place t in the
// input. From 22050 to 44100 the step is 0.5, so the output is twice as long.
std::vector<float> resample(const std::vector<float>& in, int from, int to) {
    if (from == to) return in;
    const int half = 32;
    const double step = double(from) / to;
    // Going down, the cutoff drops with the rate so that higher tones do not fold back: 44100 to
    // 22050 gives 0.485.
    const double cut = std::min(1.0, double(to) / from) * 0.97;  // of the lower Nyquist
    size_t n = size_t(std::ceil(in.size() / step));
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        double t = i * step;
        long c = long(std::floor(t));
        double acc = 0;
        for (long k = c - half + 1; k <= c + half; ++k) {
            // Past either end the input counts as silence.
            if (k < 0 || k >= long(in.size())) continue;
            double x = t - double(k);
            double w = 0.5 + 0.5 * std::cos(M_PI * x / half);  // Hann
            double s = x == 0 ? 1.0 : std::sin(M_PI * cut * x) / (M_PI * cut * x);
            acc += in[size_t(k)] * cut * s * w;
        }
        out[i] = float(acc);
    }
    return out;
}

std::vector<float> speak(const std::string& espeak, const Params& p, int rate) {
    std::string text = p.str("text");
    std::string voice = p.str("voice", "en-us");
    // The text is one argument; a leading '-' would make it an option.
    if (text.empty() || text.front() == '-') fail(p.where + ": say needs a text= not starting with '-'");
    if (!plain(voice, "+-_")) fail(p.where + ": bad voice " + voice);
    std::vector<std::string> args = {"--stdout", "-v", voice,
        "-p", whole(p, "pitch", 50, 0, 99), "-s", whole(p, "speed", 150, 80, 450),
        "-a", whole(p, "amp", 100, 0, 200), "-g", whole(p, "gap", 0, 0, 100), text};
    Wav w;
    std::string err = parse_wav(run(espeak, args, p.where), w);
    if (!err.empty()) fail(p.where + ": espeak-ng output: " + err);
    if (w.channels != 1) fail(p.where + ": espeak-ng output is not mono");
    std::vector<float> x(w.samples.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] = w.samples[i] / 32768.0f;

    // Trim silence: keep from a little before the first to a little after the last
    // sample above -40 dB of the peak.
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) fail(p.where + ": espeak-ng said nothing");
    float thr = peak * 0.01f;
    // last is one past the final loud sample. The peak itself is above the threshold, so both
    // scans stop there at the latest.
    size_t first = 0, last = x.size();
    while (first < x.size() && std::fabs(x[first]) < thr) ++first;
    while (last > first && std::fabs(x[last - 1]) < thr) --last;
    // At 22050 Hz this keeps 220 samples before and 661 after. The test below keeps the unsigned
    // first from wrapping below 0.
    size_t pre = size_t(0.010 * w.rate), post = size_t(0.030 * w.rate);
    first = first > pre ? first - pre : 0;
    last = std::min(x.size(), last + post);
    std::vector<float> cut(x.begin() + long(first), x.begin() + long(last));
    // The loudest sample becomes 1, so the level espeak spoke at does not carry over.
    for (float& v : cut) v /= peak;
    return resample(cut, w.rate, rate);
}
