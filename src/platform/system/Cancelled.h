#pragma once
// The user declined a question that a step needed (a password box cancelled):
// the step stops and there is nothing more to tell. The top-level handler
// shows nothing for it.
#include <exception>

namespace kt7 {

class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Cancelled"; }
};

} // namespace kt7
