// The storage folder in a browser: an emscripten folder kept in the page's IndexedDB
// (IDBFS). It is loaded once before the app starts and saved after every change, so a
// reload or a closed tab loses nothing. A browser that refuses or fills its IndexedDB
// leaves the app running on what it has in memory, with its defaults.
#pragma once

#include <functional>
#include <string>

namespace db {

class FolderStorage;

namespace web_storage {

// Mounts IndexedDB at `root` and reads what it holds, then calls ready(); ready runs once,
// whether the browser gave the data or not.
void open(const std::string& root, std::function<void()> ready);
// Saves every change of `storage` from now on.
void watch(FolderStorage& storage);
// Writes what changed to IndexedDB now (one save runs at a time; another follows when
// changes came in meanwhile).
void save();

}  // namespace web_storage
}  // namespace db
