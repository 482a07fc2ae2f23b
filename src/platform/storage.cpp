#include "platform/storage.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace db {

namespace {
constexpr const char* kTempMark = ".part";
}

std::optional<std::string> read_regular_file(const std::string& abs_path, size_t max) {
#ifdef _WIN32
    std::error_code ec;
    const fs::path p = fs_path(abs_path);
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out;
    char buf[65536];
    while (out.size() < max && in) {
        in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, max - out.size())));
        out.append(buf, static_cast<size_t>(in.gcount()));
    }
    return out;
#else
    // Opened without blocking (a FIFO would wait for a writer for ever) and checked on the
    // descriptor itself, so nothing can be swapped in between the check and the read.
    int fd = ::open(abs_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // One read of the whole file when its size is known: pack files are read at every play.
    const size_t want = std::min(static_cast<size_t>(st.st_size), max);
    out.resize(want);
    size_t got = 0;
    while (got < want) {
        ssize_t n = ::read(fd, out.data() + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    ::close(fd);
    return out;
#endif
}

FolderStorage::FolderStorage(std::string root) : root_(std::move(root)) {
    // The folders it makes are the user's alone, as the system's own folder for app data is.
    std::error_code ec;
    const fs::path p = fs_path(root_);
    std::vector<fs::path> missing;
    for (fs::path at = p; !at.empty() && !fs::exists(at, ec); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
#ifdef _WIN32
        fs::create_directory(*it, ec);
#else
        ::mkdir(it->c_str(), 0700);
#endif
    }
}

namespace {

// A folder or file name that Windows takes for a device whatever its folder or extension
// ("nul", "COM1.wav").
bool device_name(const std::string& part) {
    std::string stem = part.substr(0, part.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (auto& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

bool Storage::safe_name(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    // A backslash is a separator and a colon a drive ("C:x") or a file's stream on Windows;
    // refused everywhere, so every system stores the same names.
    if (name.find_first_of(std::string("\\:\0", 3)) != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (device_name(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

std::string Storage::path(const std::string& name) const {
    if (!safe_name(name)) return "";
    return root() + "/" + name;
}

bool FolderStorage::exists(const std::string& name) const {
    if (!safe_name(name)) return false;
#ifdef _WIN32
    std::error_code ec;
    return fs::is_regular_file(fs_path(root_ + "/" + name), ec);
#else
    // A plain stat: the app asks this of every pack file in every frame of the loading
    // screen, and a path object's parsing would cost as much as the call itself.
    struct stat st {};
    return ::stat((root_ + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

long long FolderStorage::size(const std::string& name) const {
    auto name_path = path(name);
    std::error_code ec;
    if (name_path.empty()) return -1;
    const fs::path p = fs_path(name_path);
    if (!fs::is_regular_file(p, ec)) return -1;
    auto s = fs::file_size(p, ec);
    return ec ? -1 : static_cast<long long>(s);
}

std::optional<std::string> FolderStorage::read(const std::string& name, size_t max) const {
    auto p = path(name);
    if (p.empty()) return std::nullopt;
    return read_regular_file(p, max);
}

std::optional<std::string> Storage::read_line(const std::string& name, size_t max) const {
    auto all = read_all(name, max);
    if (!all) return std::nullopt;
    auto nl = all->find_first_of("\r\n");
    if (nl != std::string::npos) all->resize(nl);
    return all;
}

std::optional<std::vector<unsigned char>> Storage::read_bytes(const std::string& name) const {
    auto all = read_all(name);
    if (!all) return std::nullopt;
    return std::vector<unsigned char>(all->begin(), all->end());
}

bool FolderStorage::make_parent(const std::string& name) {
    auto p = path(name);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs_path(p).parent_path(), ec);
    return !ec;
}

std::string FolderStorage::temp_name(const std::string& name) const {
    static std::atomic<unsigned> counter{0};
    return name + kTempMark + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

namespace {
// The process number of a temporary's name ("<name>.part<pid>_<n>"), -1 when it is none.
long long temp_owner(const std::string& name) {
    auto at = name.rfind(kTempMark);
    if (at == std::string::npos) return -1;
    std::string rest = name.substr(at + std::char_traits<char>::length(kTempMark));
    auto us = rest.find('_');
    if (us == 0 || us == std::string::npos || us + 1 == rest.size() || us > 18) return -1;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != us && (rest[i] < '0' || rest[i] > '9')) return -1;
    return std::stoll(rest.substr(0, us));
}
}  // namespace

bool Storage::is_temp_name(const std::string& name) { return temp_owner(name) >= 0; }

int FolderStorage::remove_stale_temporaries() {
    const long long me = ::getpid();
    std::vector<fs::path> stale;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(fs_path(root_), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        long long owner = temp_owner(utf8_path(it->path().filename()));
        if (owner >= 0 && owner != me) stale.push_back(it->path());
    }
    int n = 0;
    for (auto& p : stale) n += fs::remove(p, ec) ? 1 : 0;
    changes_ += static_cast<unsigned>(n);
    if (n) changed();
    return n;
}

bool FolderStorage::rename(const std::string& from, const std::string& to) {
    auto a = path(from), b = path(to);
    if (a.empty() || b.empty()) return false;
    ++changes_;
    std::error_code ec;
    fs::rename(fs_path(a), fs_path(b), ec);
    if (ec) return false;
    changed();
    return true;
}

bool FolderStorage::write(const std::string& name, const std::string& data) {
    if (!make_parent(name)) return false;
    ++changes_;
    auto tmp = temp_name(name);
    {
        std::ofstream out(fs_path(path(tmp)), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(fs_path(path(tmp)), ec);
            return false;
        }
    }
    if (!rename(tmp, name)) {
        std::error_code ec;
        fs::remove(fs_path(path(tmp)), ec);
        return false;
    }
    return true;
}

bool FolderStorage::remove(const std::string& name) {
    auto p = path(name);
    ++changes_;
    std::error_code ec;
    if (p.empty() || !fs::remove(fs_path(p), ec)) return false;
    changed();
    return true;
}

}  // namespace db
