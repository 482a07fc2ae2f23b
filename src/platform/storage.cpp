#include "platform/storage.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace db {

Storage::Storage(std::string root) : root_(std::move(root)) {
    std::error_code ec;
    fs::create_directories(root_, ec);
}

bool Storage::safe_name(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

std::string Storage::path(const std::string& name) const {
    if (!safe_name(name)) return "";
    return root_ + "/" + name;
}

bool Storage::exists(const std::string& name) const {
    auto p = path(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

long long Storage::size(const std::string& name) const {
    auto p = path(name);
    std::error_code ec;
    if (p.empty() || !fs::is_regular_file(p, ec)) return -1;
    auto s = fs::file_size(p, ec);
    return ec ? -1 : static_cast<long long>(s);
}

std::optional<std::string> Storage::read_all(const std::string& name) const {
    if (!exists(name)) return std::nullopt;
    std::ifstream in(path(name), std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole file: pack files are read again at every play.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string out(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(out.data(), size);
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

std::optional<std::string> Storage::read_line(const std::string& name) const {
    auto all = read_all(name);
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

bool Storage::make_parent(const std::string& name) {
    auto p = path(name);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(p).parent_path(), ec);
    return !ec;
}

std::string Storage::temp_name(const std::string& name) const {
    static std::atomic<unsigned> counter{0};
    return name + ".part" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

bool Storage::rename(const std::string& from, const std::string& to) {
    auto a = path(from), b = path(to);
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    fs::rename(a, b, ec);
    if (ec) return false;
    changed();
    return true;
}

bool Storage::write(const std::string& name, const std::string& data) {
    if (!make_parent(name)) return false;
    auto tmp = temp_name(name);
    {
        std::ofstream out(path(tmp), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(path(tmp), ec);
            return false;
        }
    }
    if (!rename(tmp, name)) {
        std::error_code ec;
        fs::remove(path(tmp), ec);
        return false;
    }
    return true;
}

bool Storage::remove(const std::string& name) {
    auto p = path(name);
    std::error_code ec;
    if (p.empty() || !fs::remove(p, ec)) return false;
    changed();
    return true;
}

}  // namespace db
