// The app's private storage folder. Every name is relative to it; a name that could
// reach outside (.., a leading /, a backslash) is refused. Writes never leave a
// half-written file: they go to a temporary name and are renamed into place.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {

class Storage {
public:
    explicit Storage(std::string root);
    const std::string& root() const { return root_; }

    static bool safe_name(const std::string& name);
    // Absolute path for a safe name, "" for a refused one.
    std::string path(const std::string& name) const;

    bool exists(const std::string& name) const;
    long long size(const std::string& name) const;  // -1 when missing
    // The first line (without its line break); nullopt when the file is missing.
    std::optional<std::string> read_line(const std::string& name) const;
    std::optional<std::string> read_all(const std::string& name) const;
    std::optional<std::vector<unsigned char>> read_bytes(const std::string& name) const;
    bool write(const std::string& name, const std::string& data);
    bool remove(const std::string& name);
    // A fresh temporary name next to name (same folder, so rename stays atomic).
    std::string temp_name(const std::string& name) const;
    bool rename(const std::string& from, const std::string& to);
    bool make_parent(const std::string& name);

    // Called after every change that succeeded (a write, a removal, a rename), so that a
    // backend whose files live elsewhere in the end (a browser's IndexedDB) saves them.
    void on_change(std::function<void()> f) { changed_ = std::move(f); }

private:
    void changed() const {
        if (changed_) changed_();
    }
    std::string root_;
    std::function<void()> changed_;
};

}  // namespace db
