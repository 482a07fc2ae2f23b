// What the tests need of the operating system, the same on Linux and on Windows:
// environment variables, programs run to their end or kept running beside the test, and
// a loopback port that nothing listens on.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dbt {

void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

// The file that swallows what is written to it ("/dev/null", "NUL").
const char* null_device();

// Runs argv[0] with the arguments, standard input from in_path and its output to out_path
// and err_path ("" for none), and waits; the exit code, or -1 when it could not run. When
// peak_kib is given, it receives the program's peak resident memory in KiB.
int run_program(const std::vector<std::string>& argv, const std::string& in_path,
                const std::string& out_path, const std::string& err_path,
                long* peak_kib = nullptr);

// A program running beside the test, its standard output read through a pipe; ended when
// the object goes.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const;
    // The first line of its output (without the line break), waiting at most max_ms; ""
    // when none came.
    std::string first_line(int max_ms);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Ends this process with a failure after `seconds`, whatever it is doing then: a guard for
// death tests of code that must end.
void exit_after(int seconds);

// A file of `size` bytes that starts with head and reads as zeros after it (sparse where
// the file system allows).
void sparse_file(const std::string& path, const std::string& head, long long size);

// Something at path that is neither a regular file nor readable as one: a FIFO, whose
// open blocks, where the system has them; a folder elsewhere.
bool make_non_regular(const std::string& path);

// A loopback TCP port that was free a moment ago: nothing listens there.
int free_loopback_port();

// Sends request to the loopback port and reads what comes back within wait_ms, at most
// `most` bytes; closed tells whether the peer closed the connection in that time.
struct TcpAnswer {
    bool connected = false;
    bool closed = false;
    std::string bytes;
};
TcpAnswer tcp_exchange(int port, const std::string& request, int wait_ms, size_t most);

}  // namespace dbt
