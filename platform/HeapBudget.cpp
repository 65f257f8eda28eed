// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HeapBudget.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "platform/Platform.h"

namespace platform {

namespace {
// Keeps a running total of the bytes taken and refuses a block that would pass the budget; the
// memory itself comes from the host's operator new. Every block is reserved before it is allocated
// and released after it is deleted, with the same size both times, or the total drifts. The state
// is atomic and shared by the whole process.
std::atomic<std::int32_t> BudgetBytes = ConventionalHeapBytes;
std::atomic<std::int64_t> ReservedBytes = 0;
std::atomic<HeapGiveWatch> GiveWatch = nullptr;
}  // namespace

void SetHeapBudget(std::int32_t bytes) {
    BudgetBytes = bytes;
}

std::int32_t HeapBudget() {
    return BudgetBytes;
}

bool ReserveHeap(std::size_t bytes) {
    const auto wanted = static_cast<std::int64_t>(bytes);
    std::int64_t reserved = ReservedBytes.load();
    do {
        // A failed exchange reloads `reserved`, so the check runs again on the new total and two
        // threads cannot both take the last bytes.
        if (reserved + wanted > BudgetBytes.load()) {
            return false;
        }
    } while (!ReservedBytes.compare_exchange_weak(reserved, reserved + wanted));
    return true;
}

void ReleaseHeap(std::size_t bytes) {
    ReservedBytes -= static_cast<std::int64_t>(bytes);
}

std::int32_t FreeHeapBytes() {
    const std::int64_t free = BudgetBytes.load() - ReservedBytes.load();
    // The budget may be set below what is already reserved: 1,000 with 1,500 taken reports 0, not
    // -500.
    return free < 0 ? 0 : static_cast<std::int32_t>(free);
}

void* TryTakeHeap(std::size_t bytes) {
    if (!ReserveHeap(bytes)) return nullptr;
    // Zero-sized blocks still get an address of their own, as operator new gives them. Should
    // the host itself run out, the block is refused the same way.
    void* block = ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
    if (block == nullptr) ReleaseHeap(bytes);
    return block;
}

void* TakeHeap(std::size_t bytes) {
    void* block = TryTakeHeap(bytes);
    if (block == nullptr) RunTimeError(ErrorHeapOverflow);
    return block;
}

void SetHeapGiveWatch(HeapGiveWatch watch) {
    GiveWatch = watch;
}

void GiveHeap(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (const HeapGiveWatch watch = GiveWatch) watch(block, bytes);
    ::operator delete(block);
    ReleaseHeap(bytes);
}

// The deleter carries the size, so the block goes back with the count it was reserved with.
HeapBlock::HeapBlock(std::size_t bytesWanted)
    : bytes(static_cast<std::uint8_t*>(TakeHeap(bytesWanted)), HeapGiver{bytesWanted}),
      size(bytesWanted) {
    std::memset(bytes.get(), 0, size);
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : bytes(std::move(other.bytes)), size(std::exchange(other.size, 0)) {}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
        Free();
        bytes = std::move(other.bytes);
        // The source is left with size 0 to match its null pointer.
        size = std::exchange(other.size, 0);
    }
    return *this;
}

HeapBlock::~HeapBlock() {
    Free();
}

void HeapBlock::Free() {
    bytes.reset();
    size = 0;
}

}  // namespace platform
