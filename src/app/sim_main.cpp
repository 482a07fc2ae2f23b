#include "app/sim_runner.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win/win_text.h"

// The arguments as UTF-8 from the wide command line: the narrow ones come in the code page
// of the day, which cannot hold a folder named "Моя папка" on most systems.
int main(int, char**) {
    int n = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wargv) return 2;
    std::vector<std::string> args;
    for (int i = 0; i < n; ++i) args.push_back(db::narrow(wargv[i]));
    LocalFree(wargv);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return db::run_sim(n, argv.data());
}
#else
int main(int argc, char** argv) { return db::run_sim(argc, argv); }
#endif
