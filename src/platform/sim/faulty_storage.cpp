/*
 * Puts chosen faults in front of a real folder. Each override first checks whether a fault applies
 * and then fails without touching the disk; otherwise the base class does the work.
 */
#include "platform/sim/faulty_storage.h"

#include <filesystem>

namespace db {

std::optional<std::string> FaultyStorage::read(const std::string& name, size_t max) const {
    if (unreadable_.count(name)) return std::nullopt;
    return FolderStorage::read(name, max);
}

long long FaultyStorage::size(const std::string& name) const {
    if (unreadable_.count(name)) return -1;
    return FolderStorage::size(name);
}

bool FaultyStorage::write(const std::string& name, const std::string& data) {
    ++writes_;
    // Counts down before the other faults are looked at, so a write refused for another reason
    // uses up a turn. After fail_write(3) the count goes 2, 1, 0: the third write fails, and at 0
    // later ones pass.
    const bool nth = write_fail_ > 0 && --write_fail_ == 0;
    if (nth || full_ || read_only_ || failing_.count(name)) return false;
    return FolderStorage::write(name, data);
}

bool FaultyStorage::rename(const std::string& from, const std::string& to) {
    ++renames_;
    const bool nth = rename_fail_ > 0 && --rename_fail_ == 0;
    // full_ is left out because a rename needs no new space.
    if (nth || read_only_ || failing_.count(to)) return false;
    return FolderStorage::rename(from, to);
}

bool FaultyStorage::remove(const std::string& name) {
    if (read_only_) return false;
    return FolderStorage::remove(name);
}

int FaultyStorage::remove_stale_temporaries() {
    if (read_only_) return 0;
    return FolderStorage::remove_stale_temporaries();
}

bool FaultyStorage::make_parent(const std::string& name) {
    if (read_only_ || full_) {
        // A folder that is there already needs nothing new.
        const std::string p = path(name);
        const auto slash = p.rfind('/');
        std::error_code ec;
        // For "/data/rec/a.wav" this tests "/data/rec". With ec a failed lookup gives false
        // instead of throwing.
        return !p.empty() && std::filesystem::is_directory(p.substr(0, slash), ec);
    }
    return FolderStorage::make_parent(name);
}

}  // namespace db
