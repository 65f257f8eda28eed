// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "platform/HeadlessHost.h"
#include "platform/Platform.h"

using namespace platform;

TEST(PortMap, UnassignedPortsReadFFAndIgnoreWrites) {
    // PortOut and PortIn name no machine; they act on the one this host owns. That is why each
    // test here creates its host before anything else.
    HeadlessHost host;
    PortOut(0x1234, 0x55);
    EXPECT_EQ(PortIn(0x1234), 0xFF);
    EXPECT_EQ(PortIn(0x388), 0xFF);  // no sound device attached in a bare machine
}

TEST(PortMap, AttachedDeviceSeesTrafficAndTracerRecordsIt) {
    HeadlessHost host;
    std::uint8_t latch = 0;
    // Both handlers capture `latch` by reference, so a write is seen by the next read, and `latch`
    // has to outlive the traffic.
    host.GetMachine().Ports().Attach(
        0x300, [&] { return latch; }, [&](std::uint8_t v) { latch = v; });
    host.RecordPorts(true);
    PortOut(0x300, 0x42);
    EXPECT_EQ(PortIn(0x300), 0x42);
    EXPECT_EQ(PortIn(0x301), 0xFF);
    // Three accesses came after recording was switched on: the write and the read of 0x300, and
    // the read of 0x301. The last is recorded although no device answers there.
    ASSERT_EQ(host.PortTrace().size(), 3u);
    EXPECT_TRUE(host.PortTrace()[0].write);
    EXPECT_EQ(host.PortTrace()[2].port, 0x301);
}

TEST(VgaDac, AutoIncrementsAfterEveryThirdByteAndKeepsSixBits) {
    HeadlessHost host;
    // The index is written once and then moves by itself: nine data bytes fill entries 254, 255
    // and 0, three for each, in the order red, green, blue.
    PortOut(0x3C8, 254);
    const std::uint8_t bytes[] = {63, 64, 0xFF, 1, 2, 3, 9, 8, 7};
    for (std::uint8_t b : bytes) PortOut(0x3C9, b);
    const VgaDac& dac = host.GetMachine().Dac();
    EXPECT_EQ(dac.Component(254, 0), 63);
    EXPECT_EQ(dac.Component(254, 1), 0);   // 64 & 63
    EXPECT_EQ(dac.Component(254, 2), 63);  // 0xFF & 63
    EXPECT_EQ(dac.Component(255, 2), 3);
    EXPECT_EQ(dac.Component(0, 0), 9);  // the index wraps from 255 to 0
    // The six-bit components are widened to eight bits, with 63 becoming 0xFF and not 0xFC, so 63,
    // 0, 63 reads as full magenta.
    EXPECT_EQ(dac.Rgb888(254), 0xFF00FFu);
}

TEST(Keyboard, BiosBufferKeepsArrivalOrderAndHoldsFifteen) {
    HeadlessHost host;
    for (int i = 0; i < 16; ++i) {
        // The sixteenth push, i = 15, is refused and the keys already waiting stay as they are.
        EXPECT_EQ(host.PushKey(static_cast<std::uint8_t>('a' + i), 0x1E), i < 15);
    }
    EXPECT_TRUE(KeystrokeWaiting());
    EXPECT_EQ(ReadKeystroke().ascii, 'a');
    EXPECT_EQ(ReadKeystroke().ascii, 'b');
    // Two of the fifteen keys were read, so Clear has thirteen to drop.
    host.GetMachine().Keyboard().Clear();
    EXPECT_FALSE(KeystrokeWaiting());
    // No one can press a key in a headless host, so a read from the empty buffer throws instead of
    // waiting for ever.
    EXPECT_THROW(ReadKeystroke(), HeadlessHost::Starved);
}

TEST(Display, VbeFailsWithoutDisplayAndModeSetClearsMemory) {
    HeadlessHost host;
    std::array<std::uint8_t, VbeModeInfoSize> info{};
    host.SetDisplayPresent(false);
    VbeSetMode(0x101);
    // 0x004F is the status with which a VBE call reports success.
    EXPECT_NE(VbeGetModeInfo(0x101, info), 0x004F);
    host.SetDisplayPresent(true);
    auto& display = host.GetMachine().Display();
    // Makes the memory dirty first; without this a zero after the mode set would prove nothing.
    display.Memory()[100] = 7;
    VbeSetMode(0x101);
    EXPECT_EQ(display.Memory()[100], 0);
    EXPECT_EQ(VbeGetModeInfo(0x101, info), 0x004F);
    // Offsets into the VBE mode block: byte 2 holds the attributes of window A, where 7 means
    // present, readable and writeable, and the word at 4 is the window granularity in KB, low byte
    // first.
    EXPECT_EQ(info[2], 0x07);
    EXPECT_EQ(info[4] | (info[5] << 8), 64);
}

TEST(Display, WindowWritesLandInTheBankTheWriteableWindowShows) {
    HeadlessHost host;
    auto& display = host.GetMachine().Display();
    display.SetGranularityKb(4);
    VbeSetMode(0x101);
    // Window positions count in units of the granularity, so a change of granularity changes where
    // the same number points: 16 x 4 KB = 65536 bytes, and byte 5 of the window is byte 65541 of
    // the memory.
    VbeSetWindowPosition(0, 16);  // 16 x 4 KB = bank 1
    VideoWindow()[5] = 0xAB;
    EXPECT_EQ(display.Memory()[65536 + 5], 0xAB);
    // A position far past the memory goes nowhere rather than somewhere else.
    VbeSetWindowPosition(0, 0xFFFF);
    // At 4 KB a unit, position 0xFFFF lies almost 256 MB in. The whole memory is searched because
    // a wrapped or clamped position could put the byte anywhere.
    VideoWindow()[0] = 0xCD;
    for (std::size_t i = 0; i < display.Memory().size(); ++i) ASSERT_NE(display.Memory()[i], 0xCD);
}

namespace {
int HandlerRuns = 0;
// An interrupt handler takes no arguments and returns nothing, so it reports through these
// variables. This one starts as true, so that false can only come from a handler that ran and
// found the flag clear.
bool FlagInsideHandler = true;
void CountingHandler() {
    ++HandlerRuns;
    FlagInsideHandler = Machine::Current().Processor().InterruptsEnabled();
}
}  // namespace

TEST(Cpu, InterruptEntersWithFlagClearAndRestoresTheInterruptedFlag) {
    HeadlessHost host;
    Cpu& cpu = host.GetMachine().Processor();
    SetInterruptVector(TimerVector, &CountingHandler);
    HandlerRuns = 0;
    EXPECT_TRUE(cpu.TryDeliverInterrupt(TimerVector));
    EXPECT_EQ(HandlerRuns, 1);
    EXPECT_FALSE(FlagInsideHandler);
    EXPECT_TRUE(cpu.InterruptsEnabled());

    // Returns the flag as it was, here enabled. RestoreInterrupts puts back that value rather than
    // simply enabling, which is what lets such pairs be nested.
    const InterruptState saved = SaveAndDisableInterrupts();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(cpu.TryDeliverInterrupt(TimerVector));  // masked: stays pending
    RestoreInterrupts(saved);
    EXPECT_TRUE(cpu.TryDeliverInterrupt(TimerVector));
    // Two runs for three attempts: the masked one did not reach the handler.
    EXPECT_EQ(HandlerRuns, 2);
}

TEST(Cpu, MainThreadCliWaitsForAHandlerRunningOnAnotherThread) {
    HeadlessHost host;
    Cpu& cpu = host.GetMachine().Processor();
    // Static, because the handler below is a lambda without captures and can reach only such
    // variables. They keep their values between runs in one process, hence the reset on the next
    // line.
    static std::atomic<bool> inside{false}, release{false}, done{false};
    inside = release = done = false;
    SetInterruptVector(TimerVector, [] {
        inside = true;
        while (!release) std::this_thread::yield();
        done = true;
    });
    std::thread audio([&] { cpu.TryDeliverInterrupt(TimerVector); });
    while (!inside) std::this_thread::yield();
    // The main thread is about to block in DisableInterrupts, so a third thread has to let the
    // handler go. The 20 ms give DisableInterrupts time to return too early if it did not wait,
    // and `done` would then still be false.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    DisableInterrupts();  // must not return while the handler runs
    EXPECT_TRUE(done);
    EnableInterrupts();
    audio.join();
    releaser.join();
}

TEST(RunTime, ErrorStopReportsAndExitsWithItsCode) {
    HeadlessHost host;
    try {
        RunTimeError(100);
        // RunTimeError ends by throwing ProgramExit, so reaching the next line means that it
        // returned.
        FAIL();
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 100);
    }
    EXPECT_EQ(host.StandardOutput().rfind("Runtime error 100 at ", 0), 0u);
    // The address between the two checked ends differs from build to build and is left out.
    EXPECT_EQ(host.StandardOutput().substr(host.StandardOutput().size() - 3), ".\r\n");
}
