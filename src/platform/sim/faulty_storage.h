// Storage for tests: a real folder whose faults a test chooses. Writes and renames are
// counted from the moment a fault is set, so "the 3rd write" is the third one after it.
#pragma once

#include <set>
#include <string>

#include "platform/storage.h"

namespace db {

class FaultyStorage : public FolderStorage {
public:
    using FolderStorage::FolderStorage;

    // The nth write (or rename) from now on fails, 1 the next one; 0 none.
    void fail_write(int nth) { write_fail_ = nth; }
    void fail_rename(int nth) { rename_fail_ = nth; }
    // Every write and every rename to this name fails.
    void fail_writes_of(const std::string& name) { failing_.insert(name); }
    // No space left: nothing new can be written and no folder made; what is there stays
    // readable, renames and removals still work.
    void full_disk(bool on) { full_ = on; }
    // A folder the app may not change: every write, rename, removal and new folder fails.
    void read_only(bool on) { read_only_ = on; }
    // The name stands there but cannot be opened (no read access): it exists, every read
    // fails and its size is unknown.
    void unreadable(const std::string& name) { unreadable_.insert(name); }

    // Writes and renames asked for since the storage was made, failed ones too.
    int writes() const { return writes_; }
    int renames() const { return renames_; }

    long long size(const std::string& name) const override;
    bool write(const std::string& name, const std::string& data) override;
    bool remove(const std::string& name) override;
    int remove_stale_temporaries() override;
    bool rename(const std::string& from, const std::string& to) override;
    bool make_parent(const std::string& name) override;

protected:
    std::optional<std::string> read(const std::string& name, size_t max) const override;

private:
    int write_fail_ = 0, rename_fail_ = 0;
    int writes_ = 0, renames_ = 0;
    bool full_ = false, read_only_ = false;
    std::set<std::string> failing_, unreadable_;
};

}  // namespace db
