#pragma once

#include <stdexcept>
#include <string>

// A frame that cannot be built (command code, body length or data index out
// of range). Raised before anything is written.
class LinkRangeError : public std::out_of_range
{
public:
    explicit LinkRangeError(const std::string &what) : std::out_of_range(what) {}
};
