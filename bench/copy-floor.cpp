// The floor for glyphcut-convert: what any program must at least do to read
// a file and write one of the output's size. One read, one write, and with
// --sync the same flush to disk that glyphcut-convert -o makes.
//   copy-floor SOURCE TARGET [--sync]

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--sync") == 0)) {
        std::fprintf(stderr, "usage: copy-floor SOURCE TARGET [--sync]\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char> bytes(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(in, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        done += std::size_t(got);
    }
    ::close(in);

    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) {
        std::perror(argv[2]);
        return 1;
    }
    done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(out, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            std::perror(argv[2]);
            return 1;
        }
        done += std::size_t(put);
    }
    if (argc == 4 && ::fsync(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return ::close(out) == 0 ? 0 : 1;
}
