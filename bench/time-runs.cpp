// Runs a command N times and prints the median and the fastest wall time in
// milliseconds, the largest peak resident memory in KiB and the median
// processor time (user and system) in milliseconds, as
// "median_ms min_ms peak_kib cpu_ms". Before each run FILE is removed (not timed);
// with --stdout the command's standard output goes to FILE.
//   time-runs N [--stdout] FILE -- COMMAND ARGS...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    int at = 1;
    if (argc < 5) {
        std::fprintf(stderr, "usage: time-runs N [--stdout] FILE -- COMMAND ARGS...\n");
        return 2;
    }
    const int runs = std::atoi(argv[at++]);
    bool toStdout = false;
    if (std::strcmp(argv[at], "--stdout") == 0) {
        toStdout = true;
        ++at;
    }
    const char* file = argv[at++];
    if (at >= argc || std::strcmp(argv[at], "--") != 0 || at + 1 >= argc || runs <= 0) {
        std::fprintf(stderr, "usage: time-runs N [--stdout] FILE -- COMMAND ARGS...\n");
        return 2;
    }
    char** command = argv + at + 1;

    std::vector<double> times;
    std::vector<double> cpu;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        ::unlink(file);
        ::sync();
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            if (toStdout) {
                const int out = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
                if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0)
                    ::_exit(127);
                ::close(out);
            }
            ::execv(command[0], command);
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage { };
        if (child < 0 || ::wait4(child, &status, 0, &usage) < 0) {
            std::perror("time-runs");
            return 1;
        }
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "time-runs: %s failed\n", command[0]);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        peak = std::max(peak, usage.ru_maxrss);
        cpu.push_back(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    }
    auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    const double wall = median(times);
    std::printf("%.2f %.2f %ld %.2f\n", wall, times.front(), peak, median(cpu));
    return 0;
}
