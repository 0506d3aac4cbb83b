/*
 * Recognises one export option at argv[i], splits it into a name and an optional attached value,
 * and passes it to options.Set in the way TExportOptions::Arity gives for that name.
 */
#include "ExportArguments.h"

#include "EPlatformError.h"

#include <optional>
#include <string>

bool TakeExportOption(int argc, char** argv, int& i, TExportOptions& options)
{
    const std::string argument = argv[i];
    std::string name;
    std::optional<std::string> value;
    if (argument.rfind("--", 0) == 0) {
        const auto equals = argument.find('=');
        name = argument.substr(0, equals);
        if (equals != std::string::npos)
            value = argument.substr(equals + 1);
    } else {
        // A short option is its first two characters, so "-fc" gives the name "-f" and the value
        // "c".
        name = argument.substr(0, 2);
        if (argument.size() > 2)
            value = argument.substr(2);
    }
    const TExportOptions::TArity arity = TExportOptions::Arity(name);
    if (arity == TExportOptions::oaUnknown)
        return false;
    if (arity == TExportOptions::oaFlag) {
        if (value)
            throw EPlatformError("option '" + name + "' takes no value");
        options.Set(name, {});
        return true;
    }
    // A value that is not attached is the next argument, and i is moved past it.
    if (!value) {
        if (i + 1 >= argc)
            throw EPlatformError("option '" + name + "' needs a value");
        value = argv[++i];
    }
    options.Set(name, *value);
    return true;
}
