// SPDX-License-Identifier: GPL-2.0-or-later
// The program's heap, measured the way a real-mode program measures it.
//
// Under DOS the heap is what conventional memory leaves once DOS, its drivers and the
// program's code, data and stack are in. The emulated heap has that fixed size, and every
// block the program takes counts against it: the map's rows, the six bands of the virtual
// screen, the sprites, the glyphs, the game's objects and windows, and the song's blocks.
// FreeHeapBytes reports what is left, so a song that would not fit beside the program's data
// on the real machine does not load here either, and running out of heap ends the program
// the way it would there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// A 640 KB machine with DOS loaded high leaves about 615 KB of conventional memory; the
// program's code, data segment and 16 KB stack take about 55 KB of it. What remains is the
// heap: 560 KB. The program's own blocks take about 470 KB of it at start-up, so the song
// (4 KB) loads with about 74 KB to spare beyond the 25,000 bytes the loader keeps free.
constexpr std::int32_t ConventionalHeapBytes = 573'440;

// The heap's total size (tests and tools may change it; reserved blocks stay counted).
void SetHeapBudget(std::int32_t bytes);
std::int32_t HeapBudget();
// Counts `bytes` against the budget; false, with nothing counted, when they do not fit.
bool ReserveHeap(std::size_t bytes);
void ReleaseHeap(std::size_t bytes);

// A block of `bytes` counted against the budget; null when the heap cannot serve it.
void* TryTakeHeap(std::size_t bytes);
// The same, but a block the heap cannot serve is the run-time error 203 (heap exhausted).
void* TakeHeap(std::size_t bytes);
// Gives back a block of TakeHeap or TryTakeHeap, with the size it was taken with; null is
// ignored.
void GiveHeap(void* block, std::size_t bytes) noexcept;
// Sees each block GiveHeap takes back, just before it goes: the order a program releases its
// blocks in decides how a real-mode heap's free list fragments, so tests follow it.
using HeapGiveWatch = void (*)(const void* block, std::size_t bytes);
void SetHeapGiveWatch(HeapGiveWatch watch);

// Objects of a class that derives from this one are created on the program's heap, so that
// creating one when the heap is exhausted is the run-time error 203.
struct OnProgramHeap {
    static void* operator new(std::size_t bytes) { return TakeHeap(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { GiveHeap(block, bytes); }
};

// Gives a block back to the heap with the size it was taken with.
struct HeapGiver {
    std::size_t size = 0;
    void operator()(std::uint8_t* block) const noexcept { GiveHeap(block, size); }
};

// A block of the program's heap, zero-filled. Taking one that the heap cannot serve is the
// run-time error 203 (heap exhausted).
class HeapBlock {
  public:
    HeapBlock() = default;
    explicit HeapBlock(std::size_t size);
    HeapBlock(HeapBlock&& other) noexcept;
    HeapBlock& operator=(HeapBlock&& other) noexcept;
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock();

    std::uint8_t* Data() const { return bytes.get(); }
    std::size_t Size() const { return size; }
    void Free();

  private:
    std::unique_ptr<std::uint8_t[], HeapGiver> bytes;
    std::size_t size = 0;
};

}  // namespace platform
