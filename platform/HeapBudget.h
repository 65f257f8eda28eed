// SPDX-License-Identifier: GPL-2.0-or-later
// The program's heap, measured the way a real-mode program measures it.
//
// Under DOS the heap is what conventional memory leaves once DOS, its drivers and the
// program's code and stack are in: on a 640 KB machine about 560 KB. The emulated heap has the
// same fixed size. Blocks the program takes from it through HeapBlock count against it, and
// FreeHeapBytes reports the rest, so a file that would not fit beside the program's data on
// the real machine does not load here either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// 640 KB less about 64 KB for DOS and drivers and 16 KB for the program's code and stack.
constexpr std::int32_t ConventionalHeapBytes = 573'440;

// The heap's total size (tests and tools may change it; reserved blocks stay counted).
void SetHeapBudget(std::int32_t bytes);
std::int32_t HeapBudget();
// Counts `bytes` against the budget; false, with nothing counted, when they do not fit.
bool ReserveHeap(std::size_t bytes);
void ReleaseHeap(std::size_t bytes);

// A block of the program's heap. Taking one that the heap cannot serve is the run-time error
// 203 (heap exhausted).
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
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

}  // namespace platform
