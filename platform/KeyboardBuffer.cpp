// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/KeyboardBuffer.h"

namespace platform {

// Queues keystrokes first in, first out behind one mutex that each call locks for itself. A Peek
// and the Pop after it are therefore two steps, and another thread may take the keystroke between
// them.
bool KeyboardBuffer::Push(Keystroke key) {
    std::lock_guard lock(mutex_);
    // A full buffer keeps its older keystrokes and refuses the new one.
    if (keys_.size() >= Capacity) return false;
    keys_.push_back(key);
    return true;
}

std::optional<Keystroke> KeyboardBuffer::Peek() const {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

std::optional<Keystroke> KeyboardBuffer::Pop() {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) return std::nullopt;
    Keystroke k = keys_.front();
    keys_.pop_front();
    return k;
}

std::size_t KeyboardBuffer::Size() const {
    std::lock_guard lock(mutex_);
    return keys_.size();
}

void KeyboardBuffer::Clear() {
    std::lock_guard lock(mutex_);
    keys_.clear();
}

}  // namespace platform
