// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HeadlessHost.h"

namespace platform {

// Runs a machine against scripted keys and captured output. Each poll or wait calls the hook
// first, so it can still push a key, and Starved is thrown when none comes.
HeadlessHost::HeadlessHost() : machine_(std::make_unique<Machine>(*this)) {}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::PushKey(std::uint8_t ascii, std::uint8_t scanCode) {
    return machine_->Keyboard().Push({ascii, scanCode});
}

void HeadlessHost::RecordPorts(bool on) {
    if (on) {
        machine_->Ports().SetTracer([this](const PortAccess& a) { portTrace_.push_back(a); });
    } else {
        machine_->Ports().SetTracer(nullptr);
    }
}

void HeadlessHost::KeyboardPolled() {
    ++polls_;
    if (pollHook_) pollHook_();
    if (machine_->Keyboard().Peek()) {
        emptyPolls_ = 0;
    } else if (++emptyPolls_ >= starvationPolls_) {
        emptyPolls_ = 0;
        throw Starved{};
    }
}

void HeadlessHost::WaitForKeystroke() {
    KeyboardPolled();
    if (!machine_->Keyboard().Peek()) throw Starved{};
}

bool HeadlessHost::WriteStandardOutput(std::string_view bytes) {
    if (failOutput_) return false;
    output_.append(bytes);
    return true;
}

}  // namespace platform
