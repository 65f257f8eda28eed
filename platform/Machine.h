// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC behind the platform operations: ports with their devices, the processor's
// interrupt state, the display adapter with its DAC, the BIOS keyboard buffer. A host (the SDL
// window or the headless test host) creates one Machine and drives it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Cpu.h"
#include "platform/DisplayAdapter.h"
#include "platform/KeyboardBuffer.h"
#include "platform/PortMap.h"
#include "platform/VgaDac.h"

namespace platform {

// What the machine needs from whoever shows it.
class Host {
  public:
    virtual ~Host() = default;
    // BIOS 01h was asked: take in window events and keys, show a changed picture, keep the pace.
    virtual void KeyboardPolled() = 0;
    // BIOS 00h found the buffer empty: block until something arrives (KeyboardPolled-like).
    virtual void WaitForKeystroke() = 0;
    // The program asked for the graphics mode: open the display; false when there is none.
    virtual bool OpenDisplay() = 0;
    // Back to text mode.
    virtual void CloseDisplay() = 0;
    // The write window went back to the start of video memory: a new picture begins.
    virtual void PictureStarting() = 0;
    virtual bool WriteStandardOutput(std::string_view bytes) = 0;
    virtual std::uint32_t TimeOfDayTicks() = 0;
};

class Machine {
  public:
    explicit Machine(Host& host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the platform operations act on; there is one at a time.
    static Machine& Current();
    static bool Exists();

    Host& GetHost() { return host_; }
    PortMap& Ports() { return ports_; }
    Cpu& Processor() { return cpu_; }
    DisplayAdapter& Display() { return display_; }
    VgaDac& Dac() { return dac_; }
    KeyboardBuffer& Keyboard() { return keyboard_; }

  private:
    Host& host_;
    PortMap ports_;
    Cpu cpu_;
    DisplayAdapter display_;
    VgaDac dac_;
    KeyboardBuffer keyboard_;
};

}  // namespace platform
