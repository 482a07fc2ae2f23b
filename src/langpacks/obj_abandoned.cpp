/*
 * One persistent element, made at the first take, maps request handles to files and judges each
 * file when its transfer ends.
 */
#include "langpacks/obj_abandoned.h"

#include "core/game.h"
#include "core/util.h"

namespace db {

void obj_abandoned::take(Game& g, int handle, const std::string& dest, long long need_size) {
    if (handle < 0 || dest.empty()) return;
    auto* k = g.find_any<obj_abandoned>();
    if (!k) k = g.create<obj_abandoned>(0, 0);
    k->watched[handle] = Watched{dest, need_size};
}

void obj_abandoned::on_create() { persistent = true; }

void obj_abandoned::on_http(const HttpEvent& e) {
    auto it = watched.find(e.handle);
    if (it == watched.end()) return;
    Watched& w = it->second;
    if (e.status > 0) {
        // A length already known stays; otherwise progress reports fill it until one is not
        // negative.
        if (w.need_size < 0) w.need_size = e.length;
        return;
    }
    // A failed transfer wrote nothing under the name; a finished one was renamed there.
    if (e.status == 0) {
        long long size = g().p.storage->size(w.dest);
        // A need_size of 0 or less skips the length comparison, and a negative http_code the code
        // check; with need_size 500, a 480-byte file is bad.
        bool bad = size <= 0 || (w.need_size > 0 && size != w.need_size) ||
                   (e.http_code >= 0 && e.http_code != 200);
        if (bad) {
            sd(g(), "removed abandoned download " + w.dest);
            file_delete(g(), w.dest);
        }
    }
    watched.erase(it);
}

void obj_abandoned::fields(json& out) const {
    json l = json::object();
    for (auto& [h, w] : watched) l[std::to_string(h)] = {w.dest, w.need_size};
    out["watched"] = l;
}

}  // namespace db
