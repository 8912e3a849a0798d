#pragma once

#include <stdexcept>
#include <string>

// A transport failure (write refused, peer closed, socket error).
class LinkIoError : public std::runtime_error
{
public:
    explicit LinkIoError(const std::string &what) : std::runtime_error(what) {}
};
