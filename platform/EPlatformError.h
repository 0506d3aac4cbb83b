#pragma once

#include <stdexcept>
#include <string>

// The one exception type of the program. It carries a message text of the
// platform (see PlatformMessages.h), already formatted, and nothing else:
// every layer above reports it as it stands.
class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const std::string& message);
};
