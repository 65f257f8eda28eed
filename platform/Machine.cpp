// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Machine.h"

#include <cassert>

namespace platform {
namespace {
// Keeps one pointer to the live machine: the constructor sets it, the destructor clears it, and
// Current hands it out, so a Machine must exist before Current is called.
Machine* CurrentMachine = nullptr;
}

Machine::Machine(Host& host) : host_(host) {
    assert(CurrentMachine == nullptr && "one machine at a time");
    dac_.AttachTo(ports_);
    CurrentMachine = this;
}

Machine::~Machine() {
    CurrentMachine = nullptr;
}

Machine& Machine::Current() {
    assert(CurrentMachine != nullptr);
    return *CurrentMachine;
}

bool Machine::Exists() {
    return CurrentMachine != nullptr;
}

}  // namespace platform
