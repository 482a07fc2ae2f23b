/*
 * Gives the tests one set of process, environment, socket and file helpers, with a Windows and a
 * POSIX body for those that differ most. run_program starts a program with its standard streams on
 * files, waits for it and returns its exit code. Child instead leaves the program running with its
 * output on a pipe: first_line waits for the first line there, running polls the process, and the
 * destructor ends it. The helpers at the end share one body with small platform branches.
 */
#include "support/os.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#if defined(_WIN32)
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <ws2tcpip.h>

#include "platform/win/win_text.h"
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>
#endif

namespace dbt {

#if defined(_WIN32)

void set_env(const std::string& name, const std::string& value) {
    // The C runtime removes a variable that is given an empty value, so an empty value here does
    // the same as unset_env.
    _putenv_s(name.c_str(), value.c_str());
}

void unset_env(const std::string& name) { _putenv_s(name.c_str(), ""); }

const char* null_device() { return "NUL"; }

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring quote(const std::wstring& a) {
    // Backslashes alone need no quoting, as they are special only before a quote. An empty
    // argument does need quotes, or it would vanish from the line.
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring out = L"\"";
    for (size_t i = 0;; ++i) {
        size_t slashes = 0;
        // Backslashes are counted first because their meaning depends on what follows the run: the
        // end, a quote or another character.
        while (i < a.size() && a[i] == L'\\') {
            ++i;
            ++slashes;
        }
        if (i == a.size()) {
            out.append(slashes * 2, L'\\');
            break;
        }
        if (a[i] == L'"') {
            // Each backslash is doubled and one more escapes the quote itself: one backslash and a
            // quote become three backslashes and a quote.
            out.append(slashes * 2 + 1, L'\\');
        } else {
            out.append(slashes, L'\\');
        }
        out += a[i];
    }
    return out + L"\"";
}

std::wstring command_line(const std::vector<std::string>& argv) {
    std::wstring line;
    for (auto& a : argv) {
        // quote() never gives an empty string, so an empty line here means that no argument has
        // been added yet.
        if (!line.empty()) line += L' ';
        line += quote(db::widen(a));
    }
    return line;
}

HANDLE open_inherited(const std::string& path, bool write) {
    // TRUE makes the handle inheritable; without it the started program could not use it as a
    // standard stream.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    std::wstring p = db::widen(path.empty() ? std::string("NUL") : path);
    // Writing creates the file or empties an old one, while reading needs it to exist. An empty
    // path stands for the null device in both cases.
    return CreateFileW(p.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts argv with the given standard handles; the process handle, or null.
HANDLE spawn(const std::vector<std::string>& argv, HANDLE in, HANDLE out, HANDLE err) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    std::wstring line = command_line(argv);
    // CreateProcessW may write into the command line, so it gets the string's own buffer. With no
    // application name given, the program is taken from the line's first word. Handle inheritance
    // must be on for the three standard handles to reach it.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        return nullptr;
    // Only the process handle is needed for waiting; the caller must close that one.
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

}  // namespace

// Returns the program's exit code, or -1 when a standard file cannot be opened or the program does
// not start.
int run_program(const std::vector<std::string>& argv, const std::string& in_path,
                const std::string& out_path, const std::string& err_path, long* peak_kib) {
    HANDLE in = open_inherited(in_path, false);
    HANDLE out = open_inherited(out_path, true);
    HANDLE err = open_inherited(err_path, true);
    int code = -1;
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the standard files of %s: error %lu\n", argv[0].c_str(),
                     GetLastError());
    } else {
        // A program the system could not start (no process, or its DLLs' start failed, as Wine
        // does now and then on a loaded machine) never ran: it is started again, and said so.
        constexpr DWORD kDllInitFailed = 0xC0000142;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            HANDLE p = spawn(argv, in, out, err);
            // Read at once, before another system call can replace it; it has a meaning only when
            // p is null.
            const DWORD why = GetLastError();
            // A program that is not there will not appear by trying again, so this ends with -1.
            if (!p && (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND)) break;
            DWORD c = 0;
            if (p) {
                WaitForSingleObject(p, INFINITE);
                if (GetExitCodeProcess(p, &c)) code = static_cast<int>(c);
                PROCESS_MEMORY_COUNTERS mem{};
                // The peak is asked for while the process handle is still open, and turned from
                // bytes into KiB.
                if (peak_kib && K32GetProcessMemoryInfo(p, &mem, sizeof mem))
                    *peak_kib = static_cast<long>(mem.PeakWorkingSetSize / 1024);
                CloseHandle(p);
                // Any other exit code, zero or not, is the program's own result and is not tried
                // again.
                if (c != kDllInitFailed) break;
            }
            std::fprintf(stderr, "%s did not start (%s), attempt %d\n", argv[0].c_str(),
                         p ? "its DLLs failed to start" : "no process", attempt);
            // Drops the loader's failure code, so that three failed attempts give -1.
            code = -1;
            // The started program shares these file positions, so its writes moved them. Rewinding
            // and cutting the outputs gives the next attempt the whole input and empty output
            // files.
            for (HANDLE h : {in, out, err}) SetFilePointer(h, 0, nullptr, FILE_BEGIN);
            SetEndOfFile(out);
            SetEndOfFile(err);
            Sleep(200);
        }
    }
    // Also runs when only some of the files could be opened, so those that were are closed.
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return code;
}

// Both handles belong to Child; null means that the pipe or the process was never made.
struct Child::Impl {
    HANDLE process = nullptr;
    HANDLE read = nullptr;
};

Child::Child(const std::vector<std::string>& argv) : impl_(std::make_unique<Impl>()) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&impl_->read, &write, &sa, 0)) return;
    // The child must not inherit the read end: with its own copy open, its writes would not fail
    // once the test had closed its end.
    SetHandleInformation(impl_->read, HANDLE_FLAG_INHERIT, 0);
    HANDLE in = open_inherited("", false);
    impl_->process = spawn(argv, in, write, GetStdHandle(STD_ERROR_HANDLE));
    // With the test's copy of the write end closed, the pipe breaks when the child exits, and
    // first_line stops early instead of waiting out its time.
    CloseHandle(write);
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
}

Child::~Child() {
    if (impl_->process) {
        TerminateProcess(impl_->process, 1);
        // Termination is not finished when the call returns; the wait makes sure the process has
        // ended before the destructor does.
        WaitForSingleObject(impl_->process, INFINITE);
        CloseHandle(impl_->process);
    }
    if (impl_->read) CloseHandle(impl_->read);
}

bool Child::running() const {
    // A wait of zero milliseconds only looks: a timeout means that the process has not ended.
    return impl_->process && WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT;
}

std::string Child::first_line(int max_ms) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (impl_->read && got.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        DWORD avail = 0;
        // ReadFile on this pipe would block past the deadline, so the loop first asks how much is
        // there. The call fails once the child is gone and the pipe is empty.
        if (!PeekNamedPipe(impl_->read, nullptr, 0, nullptr, &avail, nullptr)) break;
        if (avail == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        char buf[256];
        DWORD n = 0;
        if (!ReadFile(impl_->read, buf, sizeof buf, &n, nullptr) || n == 0) break;
        got.append(buf, n);
    }
    auto nl = got.find('\n');
    // Without a newline, through timeout or an early end, the partial text is dropped and the
    // caller gets an empty string.
    if (nl == std::string::npos) return "";
    // Bytes read past the newline are discarded too, so a later call does not see them.
    got.resize(nl);
    if (!got.empty() && got.back() == '\r') got.pop_back();
    return got;
}

int free_loopback_port() {
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
    int port = 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s != INVALID_SOCKET) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof a;
        // The address has port 0, which asks the system to pick a free one; getsockname then tells
        // which. A failure leaves the result at 0.
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        // Closed before returning so that a server can bind the port; nothing reserves it from
        // here on.
        closesocket(s);
    }
    WSACleanup();
    return port;
}

#else

void set_env(const std::string& name, const std::string& value) {
    // The 1 replaces a value that is already set.
    setenv(name.c_str(), value.c_str(), 1);
}

void unset_env(const std::string& name) { unsetenv(name.c_str()); }

const char* null_device() { return "/dev/null"; }

namespace {

std::vector<char*> c_args(std::vector<std::string>& argv) {
    std::vector<char*> out;
    // The pointers lead into the strings of argv, which must outlive the result and stay unchanged
    // until execv. The null added after them marks the end of the list.
    for (auto& a : argv) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

// In the child: fd becomes path opened with flags, or the process ends.
void redirect(int fd, const std::string& path, int flags) {
    // The mode counts only when O_CREAT makes the file: read and write for the owner alone.
    int f = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0600);
    // _exit skips the exit handlers and stdio buffers copied from the test program, which exit
    // would run and flush a second time.
    if (f < 0 || dup2(f, fd) < 0) _exit(127);
    close(f);
}

}  // namespace

int run_program(const std::vector<std::string>& argv, const std::string& in_path,
                const std::string& out_path, const std::string& err_path, long* peak_kib) {
    // execv wants writable strings, so the arguments are copied.
    std::vector<std::string> args = argv;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        redirect(0, in_path, O_RDONLY);
        redirect(1, out_path, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(2, err_path, O_WRONLY | O_CREAT | O_TRUNC);
        auto c = c_args(args);
        // execv returns only on failure and does not search PATH, so argv[0] must be a path. The
        // caller then sees exit code 127.
        execv(c[0], c.data());
        _exit(127);
    }
    int st = 0;
    rusage ru{};
    // wait4 reports the resources of this one child, where getrusage would merge all the children
    // waited for so far.
    if (wait4(pid, &st, 0, &ru) != pid) return -1;
    if (peak_kib) *peak_kib = ru.ru_maxrss;
    // An exit code of 3 comes back as 3; a program ended by a signal gives -1.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The -1 values mean "none": if the pipe cannot be made, running is false, first_line returns an
// empty string and the destructor has nothing to end.
struct Child::Impl {
    pid_t pid = -1;
    int read = -1;
};

Child::Child(const std::vector<std::string>& argv) : impl_(std::make_unique<Impl>()) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> args = argv;
    const pid_t parent = getpid();
    impl_->pid = fork();
    if (impl_->pid == 0) {
#ifdef __linux__
        // It dies with the test: a test that crashes leaves no server holding the test
        // runner's output open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between fork and prctl, and then no signal would come; a
        // changed parent id shows it.
        if (getppid() != parent) _exit(127);
#endif
        dup2(out[1], 1);
        // Output now goes through descriptor 1, so the pipe's original descriptors are not passed
        // on to the program.
        close(out[0]);
        close(out[1]);
        auto c = c_args(args);
        execv(c[0], c.data());
        _exit(127);
    }
    // While the test held a write end, read would not report the end of output after the child
    // exits.
    close(out[1]);
    impl_->read = out[0];
}

Child::~Child() {
    if (impl_->pid > 0) {
        kill(impl_->pid, SIGTERM);
        // A child that does not end is ended, and said so: a test never hangs on it.
        int st = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Zero means still running. Both the child's id and an error, as when running() has
        // already collected it, end the loop.
        while (waitpid(impl_->pid, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                std::fprintf(stderr, "child %d did not end 30 s after SIGTERM: killed\n",
                             static_cast<int>(impl_->pid));
                kill(impl_->pid, SIGKILL);
                waitpid(impl_->pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (impl_->read >= 0) close(impl_->read);
}

bool Child::running() const {
    int st = 0;
    // Once the child has ended, this call collects its status; later calls get an error and are
    // false as well.
    return impl_->pid > 0 && waitpid(impl_->pid, &st, WNOHANG) == 0;
}

std::string Child::first_line(int max_ms) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (impl_->read >= 0 && got.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        pollfd p{impl_->read, POLLIN, 0};
        // Waits in slices of 100 ms, so the deadline is checked again even while the child is
        // silent. It can be passed by about one slice.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(impl_->read, buf, sizeof buf);
        // Zero is the end of output: the child exited or closed it.
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    auto nl = got.find('\n');
    if (nl == std::string::npos) return "";
    got.resize(nl);
    return got;
}

int free_loopback_port() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // As in the Windows body, port 0 lets the system choose and getsockname reads the choice back.
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

#endif

void exit_after(int seconds) {
#if defined(_WIN32)
    // The thread is detached so that the caller goes on; if the process ends earlier, the thread
    // ends with it.
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        TerminateProcess(GetCurrentProcess(), 3);
    }).detach();
#else
    // SIGALRM ends the process unless it is handled. A process has one alarm, so a second call
    // replaces the first.
    alarm(static_cast<unsigned>(seconds));
#endif
}

void sparse_file(const std::string& path, const std::string& head, long long size) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << head; }
    // The head's stream is already closed, so no buffered bytes arrive after the resize. The added
    // part reads as zeros; a size below the head's length cuts it.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

// Makes a directory on Windows and a FIFO elsewhere. The result is false when the path is already
// taken.
bool make_non_regular(const std::string& path) {
#if defined(_WIN32)
    return std::filesystem::create_directory(path);
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

// Sends the request to a loopback port and gathers the answer until the peer closes, the time is
// up or enough bytes have come. A failed connection leaves connected false and bytes empty.
TcpAnswer tcp_exchange(int port, const std::string& request, int wait_ms, size_t most) {
#if defined(_WIN32)
    using Sock = SOCKET;
    const Sock none = INVALID_SOCKET;
    auto close_sock = [](Sock s) { closesocket(s); };
    auto poll_one = [](pollfd* p, int ms) { return WSAPoll(p, 1, ms); };
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return {};
    // Its destructor balances WSAStartup on every return below.
    struct Cleanup { ~Cleanup() { WSACleanup(); } } cleanup;
#else
    using Sock = int;
    const Sock none = -1;
    auto close_sock = [](Sock s) { close(s); };
    auto poll_one = [](pollfd* p, int ms) { return ::poll(p, 1, ms); };
#endif
    TcpAnswer r;
    Sock s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == none) return r;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close_sock(s);
        return r;
    }
    r.connected = true;
    (void)!send(s, request.data(), static_cast<int>(request.size()), 0);
    // One deadline covers the whole answer, so a peer that sends slowly cannot stretch it with
    // each piece.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    // The limit is checked between reads and does not trim: with most at 20000, two full reads of
    // 16384 give 32768 bytes.
    while (r.bytes.size() < most) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{};
        p.fd = s;
        p.events = POLLIN;
        // A timeout leaves closed false, which tells a connection still held open from one that
        // the peer ended.
        if (poll_one(&p, static_cast<int>(left.count())) <= 0) break;
        char buf[16384];
        auto n = recv(s, buf, sizeof buf, 0);
        // Zero is an orderly close and a negative value an error such as a reset; both count as
        // closed.
        if (n <= 0) {
            r.closed = true;
            break;
        }
        r.bytes.append(buf, static_cast<size_t>(n));
    }
    close_sock(s);
    return r;
}

}  // namespace dbt
