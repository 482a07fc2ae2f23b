// The storage folder in a browser: an emscripten folder kept in the page's IndexedDB
// (web_storage.js, in IDBFS's layout). It is loaded once before the app starts and saved
// after every change, so a reload or a closed tab loses nothing. A browser that refuses
// IndexedDB, or does not answer within a moment, starts the app on its defaults (and the
// page says so); a full one keeps what it held, and the next change tries again.
#pragma once

#include <functional>
#include <string>

namespace db {

class FolderStorage;

namespace web_storage {

// Makes the folder `root` and reads into it what IndexedDB holds, then calls ready(); ready
// runs once, whether the browser gave the data or not, at the latest after wait_ms.
void open(const std::string& root, int wait_ms, std::function<void()> ready);
// Saves every change of `storage` from now on.
void watch(FolderStorage& storage);
// Writes what changed to IndexedDB now (one save runs at a time; another follows when
// changes came in meanwhile).
void save();

}  // namespace web_storage
}  // namespace db
