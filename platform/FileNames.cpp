/*
 * Turns a file name into a full path: joins a relative name to the current folder (read with
 * getcwd), then folds the steps by text alone into one string.
 */
#include "FileNames.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

std::string CurrentFolder()
{
    // Starts at 4096 bytes and doubles the buffer on ERANGE; past 1 MiB, or on any other error
    // such as a removed folder, it gives an empty string.
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return buffer.data();
        if (errno != ERANGE || buffer.size() > (std::size_t(1) << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ExpandFileName(const std::string& fileName)
{
    if (fileName.empty())
        return fileName;
    std::string path = fileName;
    if (path.front() != '/') {
        // Without a current folder (it was removed) the name stays relative.
        const std::string folder = CurrentFolder();
        if (!folder.empty())
            path = folder + '/' + path;
    }
    const bool absolute = path.front() == '/';
    const bool trailing = fileName.back() == '/';

    std::vector<std::string_view> steps;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t end = rest.find('/');
        const std::string_view step = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (step.empty() || step == ".")
            continue;
        // ".." takes away the step before it unless that step is itself a kept ".."; so relative
        // "a/../../b" gives "../b", while absolute "/a/../../b" drops the extra ".." at the root
        // and gives "/b".
        if (step == "..") {
            if (!steps.empty() && steps.back() != "..")
                steps.pop_back();
            else if (!absolute)
                steps.push_back(step);
            continue;
        }
        steps.push_back(step);
    }

    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            result += '/';
        result += steps[i];
    }
    // Only a relative name that folds to nothing, such as "a/..", lands here; an absolute one
    // keeps at least "/".
    if (result.empty())
        return ".";
    // The root "/" already ends in a separator and gets no second one, so "/a/../" gives "/".
    if (trailing && result.back() != '/')
        result += '/';
    return result;
}
