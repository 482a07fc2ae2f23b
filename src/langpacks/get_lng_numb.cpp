#include "langpacks/get_lng_numb.h"

#include <iterator>

namespace db {

int get_lng_numb(const std::string& code) {
    static const char* const codes[] = {"en", "es", "ru", "fr", "de", "pt", "ar", "ch", "du",
                                        "he", "in", "it", "kr", "pl", "th", "tk", "vi"};
    for (int i = 0; i < static_cast<int>(std::size(codes)); ++i)
        if (code == codes[i]) return i;
    return 0;
}

}  // namespace db
