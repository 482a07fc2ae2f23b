// Watches the downloads that their file elements stopped listening to (the back key,
// a closed grid, a left screen). They are not cancelled, and the client saves a finished
// one under the pack name whatever its HTTP code; this keeper applies the file
// element's checks to what arrives and removes a file that no element would keep.
#pragma once

#include <map>
#include <string>

#include "core/element.h"

namespace db {

class obj_abandoned : public Element {
public:
    DB_KIND(obj_abandoned)
    struct Watched {
        std::string dest;
        long long need_size = -1;
    };
    std::map<int, Watched> watched;  // by request handle

    // need_size: the announced length if its progress report was seen, else -1.
    static void take(Game& g, int handle, const std::string& dest, long long need_size);

    void on_create() override;
    void on_http(const HttpEvent& e) override;
    void draw() override {}
    void fields(json& out) const override;
};

}  // namespace db
