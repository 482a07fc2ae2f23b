// The app's private storage folder. Every name is relative to it; a name that could
// reach outside (.., a leading /, a backslash, a drive's colon, a Windows device name such
// as "nul") is refused. Writes never leave a
// half-written file: they go to a temporary name and are renamed into place.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace db {

inline constexpr size_t kWhole = std::numeric_limits<size_t>::max();

// At most max bytes of a regular file (a FIFO, device or folder reads as missing); the
// open never blocks.
std::optional<std::string> read_regular_file(const std::string& abs_path, size_t max = kWhole);

// What the app keeps and reads back. FolderStorage is the real one; FaultyStorage
// (platform/sim/) fails the writes, renames and reads a test chooses.
class Storage {
public:
    virtual ~Storage() = default;
    virtual const std::string& root() const = 0;

    static bool safe_name(const std::string& name);
    static bool is_temp_name(const std::string& name);
    // Absolute path for a safe name, "" for a refused one.
    std::string path(const std::string& name) const;

    virtual bool exists(const std::string& name) const = 0;
    virtual long long size(const std::string& name) const = 0;  // -1 when missing
    // The first line (without its line break) among the first max bytes; nullopt when the
    // file is missing or cannot be read.
    std::optional<std::string> read_line(const std::string& name, size_t max = kWhole) const;
    // The first max bytes.
    std::optional<std::string> read_all(const std::string& name, size_t max = kWhole) const {
        return read(name, max);
    }
    std::optional<std::vector<unsigned char>> read_bytes(const std::string& name) const;
    virtual bool write(const std::string& name, const std::string& data) = 0;
    virtual bool remove(const std::string& name) = 0;
    // A fresh temporary name next to name (same folder, so rename stays atomic).
    virtual std::string temp_name(const std::string& name) const = 0;
    // Removes the temporaries that no writer of this process made (left by a run that was
    // killed mid-write or mid-download); gives how many went.
    virtual int remove_stale_temporaries() = 0;
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    virtual bool make_parent(const std::string& name) = 0;
    // Counts the writes, removals and renames made through this storage: what was looked
    // up since the count last moved still holds (no one else writes the app's folder).
    virtual unsigned long long changes() const = 0;

protected:
    virtual std::optional<std::string> read(const std::string& name, size_t max) const = 0;
};

// The app's private folder of the machine.
class FolderStorage : public Storage {
public:
    explicit FolderStorage(std::string root);
    const std::string& root() const override { return root_; }
    bool exists(const std::string& name) const override;
    long long size(const std::string& name) const override;
    bool write(const std::string& name, const std::string& data) override;
    bool remove(const std::string& name) override;
    std::string temp_name(const std::string& name) const override;
    int remove_stale_temporaries() override;
    bool rename(const std::string& from, const std::string& to) override;
    bool make_parent(const std::string& name) override;
    unsigned long long changes() const override { return changes_; }

    // Called after every change that succeeded (a write, a removal, a rename), so that a
    // backend whose files live elsewhere in the end (a browser's IndexedDB) saves them.
    void on_change(std::function<void()> f) { changed_ = std::move(f); }

protected:
    std::optional<std::string> read(const std::string& name, size_t max) const override;

private:
    void changed() const {
        if (changed_) changed_();
    }
    std::string root_;
    std::function<void()> changed_;
    unsigned long long changes_ = 0;
};

}  // namespace db
