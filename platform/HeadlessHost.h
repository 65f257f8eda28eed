// SPDX-License-Identifier: GPL-2.0-or-later
// A host without a window, sound device or clock of its own, for tests, tools and fuzzing.
// The test scripts the keyboard, reads video memory and the DAC, records port traffic and VBE
// calls, and steps time by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Machine.h"

namespace platform {

class HeadlessHost final : public Host {
  public:
    // Thrown when the program waits for a key and the script has none left: the test ends the
    // run there instead of hanging.
    struct Starved {};

    HeadlessHost();
    ~HeadlessHost() override;

    Machine& GetMachine() { return *machine_; }

    // Keyboard script. Keys beyond the BIOS buffer's 15 are lost, as on the real machine.
    bool PushKey(std::uint8_t ascii, std::uint8_t scanCode);
    bool PushExtendedKey(std::uint8_t scanCode) { return PushKey(0, scanCode); }
    // Called on every BIOS keyboard poll and before every wait; may push keys (or throw).
    void OnKeyboardPoll(std::function<void()> hook) { pollHook_ = std::move(hook); }
    std::uint64_t KeyboardPolls() const { return polls_; }
    // A program that polls this many times in a row without a key is waiting for one that will
    // never come: the host throws Starved.
    void SetStarvationPolls(std::uint64_t polls) { starvationPolls_ = polls; }

    void SetDisplayPresent(bool present) { displayPresent_ = present; }
    void SetTimeOfDay(std::uint32_t ticks) { timeOfDay_ = ticks; }

    const std::string& StandardOutput() const { return output_; }
    void ClearStandardOutput() { output_.clear(); }
    void FailStandardOutput(bool fail) { failOutput_ = fail; }

    // Records every port access from now on.
    void RecordPorts(bool on);
    const std::vector<PortAccess>& PortTrace() const { return portTrace_; }
    void ClearPortTrace() { portTrace_.clear(); }

    // Host side of the machine.
    void KeyboardPolled() override;
    void WaitForKeystroke() override;
    bool OpenDisplay() override { return displayPresent_; }
    void CloseDisplay() override {}
    void PictureStarting() override { ++pictures_; }
    bool WriteStandardOutput(std::string_view bytes) override;
    std::uint32_t TimeOfDayTicks() override { return timeOfDay_; }

    std::uint64_t PicturesStarted() const { return pictures_; }

  private:
    std::unique_ptr<Machine> machine_;
    std::function<void()> pollHook_;
    std::uint64_t polls_ = 0;
    std::uint64_t pictures_ = 0;
    std::uint64_t emptyPolls_ = 0;
    std::uint64_t starvationPolls_ = 10000;
    bool displayPresent_ = true;
    bool failOutput_ = false;
    std::uint32_t timeOfDay_ = 0;
    std::string output_;
    std::vector<PortAccess> portTrace_;
};

}  // namespace platform
