// The floor for glyphcut-convert: what any program must at least do to read
// a file and write one of the output's size, in 128 KiB pieces as cat and dd
// do. With --sync the same flush to disk that glyphcut-convert -o makes.
//   copy-floor SOURCE TARGET [--sync]

#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--sync") == 0)) {
        std::fprintf(stderr, "usage: copy-floor SOURCE TARGET [--sync]\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    if (in < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::vector<char> buffer(std::size_t(128) << 10);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, std::size_t(got - done));
            if (put <= 0) {
                std::perror(argv[2]);
                return 1;
            }
            done += put;
        }
    }
    ::close(in);
    if (argc == 4 && ::fsync(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return ::close(out) == 0 ? 0 : 1;
}
