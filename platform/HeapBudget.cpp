// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HeapBudget.h"

#include <atomic>
#include <utility>

#include "platform/Platform.h"

namespace platform {

namespace {
std::atomic<std::int32_t> BudgetBytes = ConventionalHeapBytes;
std::atomic<std::int64_t> ReservedBytes = 0;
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
    return free < 0 ? 0 : static_cast<std::int32_t>(free);
}

HeapBlock::HeapBlock(std::size_t bytesWanted) {
    if (!ReserveHeap(bytesWanted)) {
        RunTimeError(ErrorHeapOverflow);
    }
    bytes = std::make_unique<std::uint8_t[]>(bytesWanted);
    size = bytesWanted;
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : bytes(std::move(other.bytes)), size(std::exchange(other.size, 0)) {}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
        Free();
        bytes = std::move(other.bytes);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

HeapBlock::~HeapBlock() {
    Free();
}

void HeapBlock::Free() {
    if (bytes) {
        bytes.reset();
        ReleaseHeap(size);
        size = 0;
    }
}

}  // namespace platform
